// A wrong command line gets every fault at once, the nearest option or
// command meant, and the help of the command that was named.
#include "CliRun.h"

#include "cli/CliCommands.h"
#include "cli/UsageErrors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(UsageErrors, EveryFaultIsReportedWithTheCommandsOwnHelp) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        // A mistyped option beside a missing input: both.
        {{"check", "--jsn"},
         "pellomar-cli: unknown option '--jsn' (did you mean '--json'?)\n"
         "pellomar-cli: IN is required\n"
         "Run 'pellomar-cli check --help' for usage.\n"},
        // Two mistyped options and a repeated one: all three, the value after an unknown option taken for its own.
        {{"export", "in.wad", "--movabel", "0", "--meshs-from", "8", "-o", "a.glb", "-o", "b.glb"},
         "pellomar-cli: unknown option '--movabel' (did you mean '--movable'?)\n"
         "pellomar-cli: unknown option '--meshs-from' (did you mean '--meshes-from'?)\n"
         "pellomar-cli: option --output given 2 times; it takes one value\n"
         "Run 'pellomar-cli export --help' for usage.\n"},
        // Written "--name=value" and nothing near it.
        {{"dump", "in.wad", "--frobnicate=3"},
         "pellomar-cli: unknown option '--frobnicate'\n"
         "Run 'pellomar-cli dump --help' for usage.\n"},
        // The program's own option, mistyped after the command.
        {{"info", "--no-limit", "in.wad"},
         "pellomar-cli: unknown option '--no-limit' (did you mean '--no-limits'?)\n"
         "Run 'pellomar-cli info --help' for usage.\n"},
        // The parser's own complaint when nothing else is wrong.
        {{"dump"}, "pellomar-cli: IN is required\nRun 'pellomar-cli dump --help' for usage.\n"},
        // A mistyped command.
        {{"chek", "in.wad"},
         "pellomar-cli: unknown command 'chek' (did you mean 'check'?); the commands are info, check, dump, fix, "
         "rebuild, diff, pose, export, extract, merge, import-animation, set\n"
         "Run 'pellomar-cli --help' for usage.\n"},
    };
    for (const Case& c : cases) {
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.exit, kExitUsage) << c.args[0];
        EXPECT_EQ(r.err, c.err) << c.args[0];
        EXPECT_EQ(r.out, "") << c.args[0];
    }
}

TEST(UsageErrors, NearestNameIsASlipNeverAnotherWord) {
    const std::vector<std::string> names{"--json", "--output", "--movable", "--meshes-from"};
    EXPECT_EQ(NearestName("--jsno", names), "--json");     // two letters swapped
    EXPECT_EQ(NearestName("--ouput", names), "--output");  // one left out
    EXPECT_EQ(NearestName("--movables", names), "--movable");
    EXPECT_EQ(NearestName("--quick", names), "");           // nothing near
    EXPECT_EQ(NearestName("-x", names), "");
}

} // namespace
