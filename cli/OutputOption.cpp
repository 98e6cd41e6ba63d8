#include "OutputOption.h"

#include "StandardStreams.h"

#include "wad/PellomarError.h"
#include "wad/Wad.h"


CLI::Option* AddOutputOption(CLI::App& command, std::string& out, const std::string& description) {
    return command.add_option("-o,--output", out, description + "; - for standard output")
        ->check(CLI::Validator(
            [](const std::string& value) { return value.empty() ? std::string("an empty file name") : std::string(); },
            "FILE"));
}

void SaveWadTo(const TWad& wad, const std::string& out, std::ostream& standardOutput) {
    StandardOutputSink sink(standardOutput);
    OutputWriter(&sink).Write(out, FileStep::Save, OutputWriter::Words::Reason,
                              [&](ByteSink& bytes) { SaveWad(wad, bytes); });
}

void RefuseOutputOverInput(const std::string& in, const std::string& out, FileStep step, const std::string& what) {
    OutputWriter::RefuseOverInput(in, out, step, what);
}
