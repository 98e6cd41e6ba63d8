#pragma once
// Temporary files that a terminating signal must not leave behind. A save
// watches its temporary file from creation to rename; SIGINT, SIGTERM or
// SIGHUP then remove every watched file before the signal ends the process
// with its default action, so the exit status still names the signal.
// SIGXFSZ is ignored, so that a write beyond the file-size limit fails with
// an error the save reports and cleans up after, instead of killing the
// process. Dispositions that are not the default (a handler of the
// application, SIGHUP ignored under nohup) are left as they are.
//
// This file holds the POSIX form; the signal handler only reads fixed
// storage and calls unlink, both async-signal-safe.
#include <string>

// Watches `path` (installing the handlers on first use) and returns its slot,
// or -1 when every slot is taken or the path is too long; the file is then
// not removed on a signal, which is all that goes wrong.
int WatchTempFile(const std::string& path) noexcept;
// Stops watching; a slot of -1 is ignored.
void UnwatchTempFile(int slot) noexcept;
