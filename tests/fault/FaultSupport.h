#pragma once
// Helpers the fault tests share: scratch folders, whole-file reads and
// writes, and running a piece of a test in a child process (for privileges,
// mounts and kills that must not touch the test process itself).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using ByteVector = std::vector<std::uint8_t>;

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // Names of everything in the folder, sorted.
    std::vector<std::string> Entries() const;

private:
    std::filesystem::path path_;
};

ByteVector ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const ByteVector& bytes);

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
