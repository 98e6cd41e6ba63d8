#pragma once
// The warnings of an operation, one line each on standard error, named by
// the file whose object they are about: "<file>: warning: <text>".
#include "session/SessionOperation.h"

#include <iosfwd>

void ReportWarnings(const FileWarnings& warnings, std::ostream& err);
