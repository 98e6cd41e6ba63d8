#pragma once
// Temporary files of saves must not outlive the save, however it ends.
//
// A save watches its temporary file from creation to rename; SIGINT, SIGTERM
// or SIGHUP then remove every watched file before the signal ends the process
// with its default action, so the exit status still names the signal.
// SIGXFSZ is ignored, so that a write beyond the file-size limit fails with
// an error the save reports and cleans up after, instead of killing the
// process. Dispositions that are not the default (a handler of the
// application, SIGHUP ignored under nohup) are left as they are.
//
// A process killed outright (SIGKILL, a power cut) removes nothing; its
// leftover keeps the name TempPathFor gave it, marked with its host and
// process (TempNames.h), and the next save of the same target removes it:
// at once when that process of this host no longer runs, after a minute
// when another host wrote it. No file without the whole mark is touched.
//
// The system's form is in posix/ (or windows/); the signal handler there
// reads only fixed storage and calls only async-signal-safe functions.
#include <string>

// Watches `path` (installing the handlers on first use) and returns its slot,
// or -1 when every slot is taken or the path is too long; the file is then
// not removed on a signal, which is all that goes wrong.
int WatchTempFile(const std::string& path) noexcept;
// Holds back SIGINT, SIGTERM and SIGHUP while it lives (and installs the
// handlers first), so that no signal ends the process between the creation
// of a temporary file and its watch: one held back is delivered when the
// guard ends, and then removes the file. On Windows, whose console handler
// runs on a thread of its own, it only installs the handler.
class TempFileCreation {
public:
    TempFileCreation() noexcept;
    ~TempFileCreation();
    TempFileCreation(const TempFileCreation&) = delete;
    TempFileCreation& operator=(const TempFileCreation&) = delete;

private:
    alignas(16) unsigned char saved_[256]; // the signal mask before, in the system's form
    bool held_ = false;
};

// Stops watching; a slot of -1 is ignored.
void UnwatchTempFile(int slot) noexcept;

// Removes the leftovers of ended saves of `target` (a resolved path), as
// IsEndedSavesLeftover (TempNames.h) tells them. A running save of another
// host writes far more often than once a minute, so its file stays. Best
// effort: what cannot be listed or removed stays.
void RemoveStaleTempFiles(const std::string& target) noexcept;
