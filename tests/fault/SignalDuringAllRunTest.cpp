// An --all run of extract or export ended by SIGINT, SIGTERM or SIGHUP at a
// random moment: whatever it was doing, no temporary file is left in the
// folder, and the process ends as that signal.
#include "session/ExportOperation.h"
#include "session/ExtractOperation.h"
#include "support/FileBytes.h"
#include "support/OperationFixtures.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Retries when a signal interrupts the wait. On another waitpid failure status stays 0, which
// reads as a normal exit, so the caller's WIFSIGNALED check fails.
int WaitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

TEST(SignalDuringAllRun, NoTemporaryFileIsLeftWheneverTheSignalComes) {
    ScratchFolder scratch;
    const std::string in = scratch / "statics.wad";
    WriteFileBytes(in, ManyStaticsFixture(40).Bytes());
    // The fixed seed repeats the same sequence of delays on each run of the test, though
    // scheduling still shifts where the signal lands.
    std::mt19937 random(20240103);
    std::uniform_int_distribution<int> delay(0, 30'000); // microseconds
    struct Run {
        const char* Name;
        void (*Body)(const WadSession& session, const std::string& folder);
    };
    const Run runs[] = {
        {"extract --all",
         [](const WadSession& session, const std::string& folder) {
             Extract(session, {std::nullopt, folder}, OutputWriter());
         }},
        {"export --all",
         [](const WadSession& session, const std::string& folder) {
             ExportRequest request;
             request.Output = folder;
             Export(session, request, OutputWriter());
         }},
    };
    for (const Run& run : runs) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            // Attempts 0, 1 and 2 take SIGINT, SIGTERM and SIGHUP, and attempt 3 starts over, so
            // 100 attempts give 34, 33 and 33.
            const int signal = std::array{SIGINT, SIGTERM, SIGHUP}[std::size_t(attempt % 3)];
            SCOPED_TRACE(testing::Message() << run.Name << ", attempt " << attempt << ", signal " << signal);
            // Named by attempt alone, so the export runs reuse the folders that the extract runs
            // wrote to.
            const std::string folder = scratch / ("out-" + std::to_string(attempt));
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                // Opened after the fork, so the delay also covers loading the WAD and a signal may
                // come before any output.
                const WadSession session(in);
                for (;;) run.Body(session, folder); // until the signal comes
            }
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
            ::kill(pid, signal);
            const int status = WaitFor(pid);
            ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
            EXPECT_EQ(WTERMSIG(status), signal);
            // A child killed early may not have created the folder; with ec the iterator is then
            // empty instead of throwing.
            std::error_code ec;
            for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
                EXPECT_EQ(entry.path().extension() == ".tmp", false) << entry.path();
        }
    }
}

} // namespace
