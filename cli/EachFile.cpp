/*
 * Runs a report on each input file, as text or JSON, and folds the results into one exit status. A
 * PellomarError from one file is printed and counted, and the loop goes on to the next.
 */
#include "EachFile.h"

#include "PrintableText.h"

#include "wad/PellomarError.h"

#include <ostream>
#include <sstream>

// Codes other than kExitError and kExitFindings rank lowest, and a tie keeps `a`. For example, 3
// and 1 rank 1 and 2, so the result is 1.
int WorseExit(int a, int b) {
    const auto rank = [](int code) { return code == kExitError ? 2 : code == kExitFindings ? 1 : 0; };
    return rank(a) >= rank(b) ? a : b;
}

namespace {

int ReportText(const std::vector<std::string>& files, CliStreams io, const FileReport& report) {
    int worst = kExitOk;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files.size() > 1) io.out << (i > 0 ? "\n" : "") << "==> " << ShownInputName(files[i]) << " <==\n";
        try {
            worst = WorseExit(worst, report(files[i], io, nullptr));
        } catch (const PellomarError& e) {
            // Pushes out the text written so far, so that the error line follows it when both
            // streams share a terminal.
            io.out.flush();
            io.err << Printable(e.what()) << '\n';
            worst = kExitError;
        }
    }
    return worst;
}

int ReportJson(const std::vector<std::string>& files, CliStreams io, const FileReport& report) {
    int worst = kExitOk;
    JsonWriter json(io.out);
    const bool array = files.size() > 1;
    if (array) json.BeginArray();
    for (const std::string& file : files) {
        // A file's object is complete or replaced by one that names its error.
        std::ostringstream buffer;
        // Writes to the buffer, so a report that throws halfway leaves no broken object in the
        // real output.
        JsonWriter one(buffer);
        one.BeginObject();
        std::string error;
        try {
            worst = WorseExit(worst, report(file, {buffer, io.err}, &one));
            one.EndObject();
        } catch (const PellomarError& e) {
            error = e.what();
            // Needs no WorseExit, since kExitError already outranks the rest.
            worst = kExitError;
        }
        if (error.empty()) {
            json.Raw(buffer.str());
            continue;
        }
        io.err << Printable(error) << '\n';
        // --json always prints JSON: a file that failed has its object too.
        json.BeginObject();
        json.Key("file"); json.String(file);
        json.Key("error"); json.String(error);
        json.EndObject();
    }
    if (array) json.EndArray();
    io.out << '\n';
    return worst;
}

} // namespace

int ReportEachFile(const std::vector<std::string>& files, bool json, CliStreams io, const FileReport& report) {
    return json ? ReportJson(files, io, report) : ReportText(files, io, report);
}
