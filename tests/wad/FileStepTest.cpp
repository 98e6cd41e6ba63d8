// InFileStep: the one place where the window and the command line put the
// file and the failed step in front of the core's reason.
#include "wad/PellomarError.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// What leaves InFileStep("out.wad", Save, body): the message of a
// PellomarError, "logic: ..." for a logic_error, "" for nothing.
std::string Outcome(const std::function<void()>& body) {
    try {
        InFileStep("out.wad", FileStep::Save, body);
    } catch (const PellomarError& e) {
        return e.what();
    } catch (const std::logic_error& e) {
        return std::string("logic: ") + e.what();
    }
    return "";
}

TEST(InFileStep, NamesTheFileAndTheStepOnceInFrontOfTheReason) {
    const struct {
        const char* what;
        std::function<void()> body;
        std::string expected;
    } cases[] = {
        {"nothing thrown", [] {}, ""},
        {"a reason", [] { throw PellomarError("No space left on device"); }, "out.wad: cannot save: No space left on device"},
        {"no storage", [] { throw std::bad_alloc(); }, "out.wad: cannot save: Out of memory"},
        {"a container asked for too much", [] { std::vector<char>().reserve(std::vector<char>().max_size() + 1); },
         "out.wad: cannot save: Out of memory"},
        // A step inside another (the save inside a rebuild) is named by the inner one alone.
        {"an inner step",
         [] {
             InFileStep("in.wad", FileStep::Rebuild, [] {
                 InFileStep("x.wad", FileStep::Open, [] { throw PellomarError("not a regular file"); });
             });
         },
         "x.wad: cannot open: not a regular file"},
        // A broken contract is the program's fault: it passes untouched, never as the file's.
        {"a broken contract", [] { throw std::logic_error("The WAD record is inconsistent: x"); },
         "logic: The WAD record is inconsistent: x"},
    };
    for (const auto& c : cases) EXPECT_EQ(Outcome(c.body), c.expected) << c.what;
}

TEST(InFileStep, GivesBackTheBodysValueAndKeepsTheReasonApart) {
    EXPECT_EQ(InFileStep("a.wad", FileStep::Open, [] { return 7; }), 7);
    const struct {
        FileStep step;
        const char* text;
    } steps[] = {{FileStep::Open, "cannot open"},       {FileStep::Outline, "cannot outline"},
                 {FileStep::Check, "cannot check"},     {FileStep::Rebuild, "not rebuilt"},
                 {FileStep::Save, "cannot save"},       {FileStep::Dump, "cannot dump"},
                 {FileStep::Pose, "cannot pose"},       {FileStep::Write, "cannot write"}};
    for (const auto& s : steps) {
        const PellomarFileError error("dir/a: b.wad", s.step, "file ends inside Version: x");
        EXPECT_EQ(std::string(error.what()), std::string("dir/a: b.wad: ") + s.text + ": file ends inside Version: x");
        EXPECT_EQ(error.Reason(), "file ends inside Version: x");
        EXPECT_EQ(error.Step(), s.step);
    }
}

TEST(TranslateOutOfMemory, GivesTheReasonWithoutAFile) {
    try {
        TranslateOutOfMemory([] { throw std::bad_alloc(); });
        ADD_FAILURE() << "nothing thrown";
    } catch (const PellomarError& e) {
        EXPECT_EQ(std::string(e.what()), "Out of memory");
    }
    EXPECT_EQ(TranslateOutOfMemory([] { return 3; }), 3);
}

} // namespace
