#pragma once
// The command line's side of a session (session/WadSession.h): every command
// opens its input with the run's limits (--no-limits lifts the budget; a
// refusal says so).
#include "session/WadSession.h"

#include <iosfwd>
#include <string>

// The limits of this run.
WorkLimits CliLimits();

// A session on `path` ("-": standard input) with the run's limits.
inline WadSession OpenInput(const std::string& path) { return WadSession(path, CliLimits()); }
