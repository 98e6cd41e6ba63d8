#pragma once
// Running a piece of a fault test in a child process, for privileges, mounts
// and kills that must not touch the test process itself.
#include <functional>
#include <string>

// What a child process reported.
struct ChildOutcome {
    enum Kind { Passed, Failed, Skipped } Result = Failed;
    std::string Message;
};

// Runs `body` in a forked child. The body returns "" when its checks hold,
// "skip: <why>" when the machine does not allow the test, or a description
// of what went wrong; an exception or a crash in the child counts as a failure.
ChildOutcome RunInChild(const std::function<std::string()>& body);

// Reports a child's outcome to GoogleTest in the calling test.
#define EXPECT_CHILD_PASSES(outcome)                                                   \
    do {                                                                               \
        const ChildOutcome& childOutcome_ = (outcome);                                 \
        if (childOutcome_.Result == ChildOutcome::Skipped) GTEST_SKIP() << childOutcome_.Message; \
        EXPECT_EQ(childOutcome_.Result, ChildOutcome::Passed) << childOutcome_.Message; \
    } while (0)
