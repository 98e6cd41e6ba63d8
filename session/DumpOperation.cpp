/*
 * Writes a session's outline as text, in a fixed order: the output is held against the input, the
 * budgets are checked, the outline is built, and only then does the writer ask for the text.
 */
#include "DumpOperation.h"

#include "LineOffsets.h"

#include "outline/OutlineMeasure.h"
#include "outline/OutlineText.h"

void RefuseDumpOverInput(const std::string& input, const std::string& output) {
    OutputWriter::RefuseOverInput(input, output, FileStep::Dump, "the dump");
}

DumpResult Dump(WadSession& session, const DumpRequest& request, const OutputWriter& writer) {
    RefuseDumpOverInput(session.Path(), request.Output);
    session.RequireDumpWithinBudget(request.Quick);
    if (request.Offsets)
        InFileStep(session.Name(), FileStep::Dump, [&] {
            // An upper bound that needs only the line count: it charges the longest prefix for
            // each line, though a line without a value gets none.
            session.RequireWithinBudget("the offsets of the dump's lines",
                                        MeasureOutline(session.Wad(), request.Quick).Lines * LineOffsets::kLongestPrefix);
        });
    session.BuildOutline(request.Quick);
    writer.Write(request.Output, FileStep::Dump, OutputWriter::Words::Stage, [&](ByteSink& sink) {
        if (!request.Offsets) {
            SaveOutlineText(session.Outline(), sink);
            return;
        }
        LineOffsets offsets(session.Outline(), session.Wad());
        SaveOutlineText(session.Outline(), sink, [&](OutlineStore::NodeIndex node) { return offsets.PrefixOf(node); });
    });
    return {session.Counters().FixCount};
}
