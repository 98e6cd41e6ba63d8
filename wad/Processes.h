#pragma once
// What a temporary file's mark needs to know about processes: this host's
// name, this process's id, and whether a process of this host still runs.
// The system's form is in posix/ (or windows/).
#include <cstdint>
#include <string>

// This machine's name as the system gives it; "" when it gives none.
std::string ThisHostName();
std::uint64_t ThisProcessId();
// Whether process `pid` of this host still runs (a process we may not
// signal counts as running).
bool ProcessRuns(std::uint64_t pid);
