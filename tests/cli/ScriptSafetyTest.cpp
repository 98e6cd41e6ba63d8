// What a script relies on: output that did not arrive is an error, inputs
// and outputs that would hang or destroy something are refused, "-" means
// the standard streams, and a message is one line naming the file.
#include "CliProcess.h"
#include "CliRun.h"

#include "cli/CliCommands.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"
#include "support/WadFixture.h"
#include "wad/ByteSink.h"
#include "wad/Wad.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

class ScriptSafety : public ::testing::Test {
protected:
    ScriptSafety() {
        WadFixture f = WadFixture::SingleObject(3);
        f.MeshTree[4] = 7; // a counted repair for fix to make
        WriteFileBytes(in_, f.Bytes());
    }

    ScratchFolder folder_;
    const std::string in_ = folder_ / "in.wad";
};

// Every command that writes to standard output, with it on a full device and
// closed: exit 1 (diff's trouble, 2) and the system's reason, never 0 (or
// check's 3, or diff's "they differ"). The dump and the saves name their own
// step; results that are only found missing once the run is over are
// "cannot write".
TEST_F(ScriptSafety, OutputThatDoesNotArriveIsAnError) {
    const std::string other = folder_ / "other.wad";
    WriteFileBytes(other, WadFixture::SingleObject(3).Bytes());
    const struct {
        std::vector<std::string> args;
        const char* step;
        int exit = kExitError;
    } commands[] = {
        {{"info", in_}, "cannot write"},
        {{"check", in_}, "cannot write"},
        {{"check", "--json", in_}, "cannot write"},
        {{"dump", in_}, "cannot dump"},
        {{"dump", "--quick", in_, "-o", "-"}, "cannot dump"},
        {{"fix", in_, "-o", "-"}, "cannot save"},
        {{"rebuild", in_, "-o", "-"}, "cannot save"},
        {{"diff", in_, other}, "cannot write", kExitUsage},
        {{"--help"}, "cannot write"},
        {{"--version"}, "cannot write"},
    };
    const struct {
        CliStdout out;
        const char* reason;
    } destinations[] = {
        {{CliStdout::File, "/dev/full"}, "No space left on device"},
        {{CliStdout::Closed, ""}, "Bad file descriptor"},
    };
    for (const auto& d : destinations)
        for (const auto& c : commands) {
            const CliProcessRun r = RunCliProcess(c.args, d.out);
            const std::string line = std::string("standard output: ") + c.step + ": " + d.reason + "\n";
            EXPECT_EQ(r.exit, c.exit) << c.args[0] << " to " << d.reason;
            EXPECT_TRUE(r.err.ends_with(line)) << c.args[0] << ": " << r.err << " should end with " << line;
        }
    // A command that writes nothing there does not care.
    EXPECT_EQ(RunCliProcess({"fix", in_, "-o", folder_ / "out.wad"}, {CliStdout::Closed, ""}).exit, kExitOk);
}

TEST_F(ScriptSafety, DashReadsStandardInputAndWritesStandardOutput) {
    TWad wad;
    InitWad(wad);
    LoadWad(wad, in_);
    const std::string fixedByFile = Cli({"fix", in_, "-o", "-"}).out;
    EXPECT_EQ(Cli({"fix", in_, "-o", folder_ / "fixed.wad"}).exit, kExitOk);
    EXPECT_EQ(fixedByFile, ReadFileText(folder_ / "fixed.wad"));
    EXPECT_FALSE(fs::exists(folder_ / "-"));

    const std::string piped = folder_ / "piped.out";
    const CliProcessRun r = RunCliProcess({"fix", "-", "-o", "-"}, {CliStdout::File, piped}, in_);
    EXPECT_EQ(r.exit, kExitOk) << r.err;
    EXPECT_EQ(ReadFileText(piped), fixedByFile);
    EXPECT_EQ(r.err, "Counted repairs: 1\n");

    // Standard input heads its output by that name, as its messages name it.
    const CliProcessRun headed = RunCliProcess({"info", "-", in_}, {CliStdout::File, piped}, in_);
    EXPECT_EQ(headed.exit, kExitOk) << headed.err;
    EXPECT_TRUE(ReadFileText(piped).starts_with("==> standard input <==\nVersion: ")) << ReadFileText(piped);

    // A truncated WAD on standard input is named as such.
    WriteFileBytes(folder_ / "short.wad", {1, 0, 0});
    const CliProcessRun cut = RunCliProcess({"info", "-"}, {}, folder_ / "short.wad");
    EXPECT_EQ(cut.exit, kExitError);
    EXPECT_EQ(cut.err, "standard input: cannot open: file ends inside Version: needs 4 bytes at offset 0, 3 remain\n");
    FreeWad(wad);
}

// The dump writes text; over its own input it would leave no WAD. Every
// name of the same file is caught.
TEST_F(ScriptSafety, DumpOverItsInputIsRefusedUnderAnyName) {
    const ByteVector before = ReadFileBytes(in_);
    fs::create_symlink("in.wad", folder_ / "link.wad");
    fs::create_hard_link(in_, folder_ / "hard.wad");
    fs::create_directory(folder_ / "sub");
    for (const std::string& out :
         {in_, folder_ / "link.wad", folder_ / "hard.wad", folder_ / "sub/../in.wad", folder_ / "./in.wad"}) {
        const CliRun r = Cli({"dump", in_, "-o", out});
        EXPECT_EQ(r.exit, kExitError) << out;
        EXPECT_EQ(r.err, out + ": cannot dump: it is the input file; writing the dump there would destroy the WAD\n");
        const CliRun back = Cli({"dump", out, "-o", in_});
        EXPECT_EQ(back.exit, kExitError) << out;
    }
    EXPECT_EQ(ReadFileBytes(in_), before);
    EXPECT_TRUE(fs::is_symlink(folder_ / "link.wad"));
    // fix may replace its input, as before.
    EXPECT_EQ(Cli({"fix", in_, "-o", in_}).exit, kExitOk);
}

// The names of standard output are written to descriptor 1 itself: the
// file the shell opened for it (">> log.txt") gets the bytes at its end and
// is never replaced.
TEST_F(ScriptSafety, TheNamesOfStandardOutputAppendToWhatItIs) {
    const std::string dump = Cli({"dump", in_}).out;
    const std::string wad = Cli({"fix", in_, "-o", "-"}).out;
    ASSERT_FALSE(dump.empty());
    for (const char* name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
        for (const bool isDump : {true, false}) {
            const std::string log = folder_ / "log.txt";
            WriteFileBytes(log, {'o', 'l', 'd', '\n'});
            struct stat before {};
            ASSERT_EQ(::stat(log.c_str(), &before), 0);
            const std::vector<std::string> args =
                isDump ? std::vector<std::string>{"dump", in_, "-o", name} : std::vector<std::string>{"fix", in_, "-o", name};
            const CliProcessRun r = RunCliProcess(args, {CliStdout::Append, log});
            EXPECT_EQ(r.exit, kExitOk) << name << ": " << r.err;
            EXPECT_EQ(ReadFileText(log), "old\n" + (isDump ? dump : wad)) << args[0] << " -o " << name;
            struct stat after {};
            ASSERT_EQ(::stat(log.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino) << name << ": the log was replaced";
        }
    }
    EXPECT_EQ(folder_.Entries(), (std::vector<std::string>{"in.wad", "log.txt"}));
}

// A device, a pipe or a terminal is written in place, with no temporary
// file and no rename over it.
TEST_F(ScriptSafety, OutputsThatAreNoFilesAreWrittenInPlace) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"dump", in_, "-o", "/dev/null"},
                                                 {"fix", in_, "-o", "/dev/null"},
                                                 {"rebuild", in_, "-o", "/dev/null"}}) {
        const CliRun r = Cli(args);
        EXPECT_EQ(r.exit, kExitOk) << args[0] << ": " << r.err;
    }
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    const std::string fifo = folder_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = ReadFileText(fifo); });
    const CliRun r = Cli({"dump", in_, "-o", fifo});
    reader.join();
    EXPECT_EQ(r.exit, kExitOk) << r.err;
    EXPECT_EQ(received, Cli({"dump", in_}).out);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(folder_.Entries(), (std::vector<std::string>{"fifo", "in.wad"}));
}

TEST_F(ScriptSafety, InputThatIsNoRegularFileIsRefusedWithoutWaiting) {
    ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
    for (const std::string& path : {folder_ / "fifo", std::string("/dev/null"), std::string("/dev/zero")}) {
        for (const char* command : {"info", "check", "dump"}) {
            const CliRun r = Cli({command, path});
            EXPECT_EQ(r.exit, kExitError) << command << " " << path;
            EXPECT_EQ(r.err, path + ": cannot open: not a regular file\n");
        }
    }
}

TEST_F(ScriptSafety, SmallerMends) {
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::string err;
    } cases[] = {
        {{"frobnicate", in_}, kExitUsage, "pellomar-cli: unknown command 'frobnicate'; the commands are info, check, "},
        // A name that would break the line or drive the terminal is shown escaped.
        {{"info", folder_ / "a\nb\x1b[2Jc\t.wad"}, kExitError,
         folder_ / "a\\nb\\x1b[2Jc\\t.wad" + ": cannot open: No such file or directory\n"},
        {{"dump", in_, "-o", folder_ / "none/x\r.txt"}, kExitError,
         folder_ / "none/x\\r.txt" + ": cannot dump: cannot create the file: No such file or directory\n"},
        {{"fix", in_, "-o", folder_ / "fixed.wad"}, kExitOk, "Counted repairs: 1\n"},
    };
    for (const Case& c : cases) {
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.exit, c.exit) << c.args[0];
        if (c.exit == kExitUsage) {
            EXPECT_THAT(r.err, ::testing::StartsWith(c.err));
            EXPECT_TRUE(r.err.ends_with("\nRun 'pellomar-cli --help' for usage.\n")) << r.err;
        } else {
            EXPECT_EQ(r.err, c.err);
        }
    }
}

} // namespace
