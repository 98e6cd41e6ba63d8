#pragma once
// The warnings of moving objects, one line each on standard error, named by
// the file whose object they are about: "<file>: warning: <text>".
#include "objects/ObjectMove.h"

#include <iosfwd>
#include <string>

void ReportMoveWarnings(const std::string& file, const MoveReport& report, std::ostream& err);
