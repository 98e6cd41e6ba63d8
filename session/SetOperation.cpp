/*
 * Applies a list of assignments to the session's record, saves the result and reports what
 * changed. A copy of the record and its findings are taken before the first edit, because the
 * edits work on the session's record in place. The file is written once all edits are made; the
 * outlines of the copy and of the edited record are then compared, and the findings last.
 */
#include "SetOperation.h"

#include "outline/OutlineMeasure.h"
#include "wad/PellomarError.h"

#include <set>
#include <utility>

namespace {

// Every edit planned against the record with the ones before it made.
std::vector<FieldEdit> MakeEdits(WadSession& session, const SetRequest& request) {
    std::vector<FieldEdit> made;
    for (const std::string& assignment : request.Assignments) {
        // The first equals sign ends the path, so a value may hold more of them, as "X=10 Y=20
        // Z=30" does.
        const std::size_t equals = assignment.find('=');
        const EditPath path = InFileStep(session.Name(), FileStep::Edit, [&] {
            if (equals == std::string::npos)
                throw PellomarError("\"" + assignment + "\": write PATH=VALUE, e.g. 'animation 103 NextAnimation=104'");
            return ParseEditPath(std::string_view(assignment).substr(0, equals));
        });
        // Planning leaves the record alone, so a refusal here stops before this edit is applied;
        // the earlier ones stay in the session's record, but no file is written.
        FieldEdit edit = session.PlanEdit(path, std::string_view(assignment).substr(equals + 1));
        if (!edit.AlsoChanges.empty() && !request.Shared)
            throw PellomarFileError(session.Name(), FileStep::Edit,
                                    EditPathText(path) + ": the keyframe words it changes are read by " +
                                        AnimationList(edit.AlsoChanges) +
                                        " as well, which change with it; give --shared to change them all");
        made.push_back(edit);
        session.ApplyEdit(std::move(edit));
    }
    return made;
}

} // namespace

SetResult Set(WadSession& session, const SetRequest& request, const OutputWriter& writer,
              const std::function<void(const OutlineChange&)>& change) {
    // The record as read, for the report and the check's comparison: a copy
    // and two outlines, within the budget of the one input.
    TWad read;
    InFileStep(session.Name(), FileStep::Edit, [&] {
        const std::uint64_t outline = MeasureOutline(session.Wad(), false, OutlineRepairs::Omit).MemoryBytes;
        session.RequireWithinBudget("a copy of the record and the outlines before and after the edits",
                                    session.InputBytes() + 3 * outline);
        TranslateOutOfMemory([&] { CopyWad(session.Wad(), read); });
    });
    const std::vector<WadFinding> before = session.Check();
    SetResult result;
    result.Edits = MakeEdits(session, request);
    writer.Write(request.Output, FileStep::Save, OutputWriter::Words::Reason,
                 [&](ByteSink& sink) { SaveWad(session.Wad(), sink); });

    // The session below refers to this store and to the copy without owning them, so both are
    // declared before it and outlive it.
    OutlineStore readOutline;
    WadSession original(read, readOutline, session.Limits());
    try {
        original.BuildCheckedOutline(false, OutlineRepairs::Omit, nullptr, nullptr);
        session.BuildCheckedOutline(false, OutlineRepairs::Omit, nullptr, nullptr);
        // Reached when both outlines are complete; a partial one would make the comparison report
        // lines as gone.
        result.Told = true;
    } catch (const PellomarError&) {
        // The check below says why the edited record's outline stops.
    }
    if (result.Told)
        InFileStep(session.Name(), FileStep::Diff, [&] {
            DiffOutlines(original.Outline(), original.Wad(), session.Outline(), session.Wad(), change);
        });
    std::set<std::string> known;
    // Findings are matched by their text, so one that was there before is not reported again.
    for (const WadFinding& f : before) known.insert(FormatFinding(f));
    for (WadFinding& f : session.Check())
        if (!known.contains(FormatFinding(f))) result.NewFindings.push_back(std::move(f));
    return result;
}
