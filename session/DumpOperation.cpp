#include "DumpOperation.h"

#include "outline/OutlineText.h"

void RefuseDumpOverInput(const std::string& input, const std::string& output) {
    OutputWriter::RefuseOverInput(input, output, FileStep::Dump, "the dump");
}

DumpResult Dump(WadSession& session, const DumpRequest& request, const OutputWriter& writer) {
    RefuseDumpOverInput(session.Path(), request.Output);
    session.RequireDumpWithinBudget(request.Quick);
    session.BuildOutline(request.Quick);
    writer.Write(request.Output, FileStep::Dump, OutputWriter::Words::Stage,
                 [&](ByteSink& sink) { SaveOutlineText(session.Outline(), sink); });
    return {session.Counters().FixCount};
}
