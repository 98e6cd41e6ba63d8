/*
 * Prints each warning of a report on its own line; an empty report prints nothing.
 */
#include "MoveWarnings.h"

#include "PrintableText.h"

#include <ostream>

void ReportMoveWarnings(const std::string& file, const MoveReport& report, std::ostream& err) {
    for (const std::string& warning : report.Warnings) err << ShownInputName(file) << ": warning: " << Printable(warning) << '\n';
}
