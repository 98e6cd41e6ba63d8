#pragma once
// The file layers report failures through errno on every system, so that the
// messages are built in one place; Windows' own error codes are translated.

// Sets errno from GetLastError() and returns -1, for `return FailFromLastError();`.
int FailFromLastError();
// The errno value closest to a Windows error code.
int ErrnoFromWindowsError(unsigned long error);
