/*
 * Directs a saved WAD either to a path or, for a standard output name, through a sink on the given
 * stream, with errors carrying the name from OutputName.
 */
#include "OutputOption.h"

#include "StandardStreams.h"

#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include <filesystem>
#include <system_error>

CLI::Option* AddOutputOption(CLI::App& command, std::string& out, const std::string& description) {
    return command.add_option("-o,--output", out, description + "; - for standard output")
        ->check(CLI::Validator(
            [](const std::string& value) { return value.empty() ? std::string("an empty file name") : std::string(); },
            "FILE"));
}

std::string OutputName(const std::string& out) {
    return IsStandardOutputName(out) ? std::string(kStandardOutputName) : out;
}

void SaveWadTo(const TWad& wad, const std::string& out, std::ostream& standardOutput) {
    InFileStep(OutputName(out), FileStep::Save, [&] {
        if (!IsStandardOutputName(out)) {
            SaveWad(wad, out);
            return;
        }
        StandardOutputSink sink(standardOutput);
        SaveWad(wad, sink);
        // Inside the step, so that a failure at the end is also reported as a failed save.
        sink.Finish();
    });
}

void RefuseOutputOverInput(const std::string& in, const std::string& out, FileStep step, const std::string& what) {
    if (IsStandardStream(in) || IsStandardOutputName(out)) return;
    std::error_code ec;
    // With an error code the call does not throw; an output that does not exist yet is not the
    // input and passes.
    if (std::filesystem::equivalent(in, out, ec) && !ec)
        throw PellomarFileError(out, step, "it is the input file; writing " + what + " there would destroy the WAD");
}
