/*
 * Prints each warning on its own line after the file's name, both in printable form.
 */
#include "MoveWarnings.h"

#include "PrintableText.h"

#include <ostream>

void ReportWarnings(const FileWarnings& warnings, std::ostream& err) {
    for (const std::string& warning : warnings.Texts)
        err << ShownInputName(warnings.File) << ": warning: " << Printable(warning) << '\n';
}
