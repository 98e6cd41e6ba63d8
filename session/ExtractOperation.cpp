#include "ExtractOperation.h"

#include "objects/ObjectFileNames.h"
#include "wad/PellomarError.h"
#include "wad/WorkBudget.h"

#include <filesystem>

namespace {

constexpr const char* kWhat = "the extract";

std::string FolderFile(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / name).string();
}

void SaveTo(const OutputWriter& writer, const TWad& wad, const std::string& path) {
    writer.Write(path, FileStep::Save, OutputWriter::Words::Reason, [&](ByteSink& sink) { SaveWad(wad, sink); });
}

ExtractResult ExtractOne(const WadSession& session, ObjectRef object, const std::string& output,
                         const OutputWriter& writer) {
    OutputWriter::RefuseOverInput(session.Path(), output, FileStep::Save, kWhat);
    const TWad& record = session.CommandRecord();
    MoveReport report;
    TWad extract = InFileStep(session.Name(), FileStep::Extract, [&] {
        // The extract is built beside the record, then written.
        session.RequireWithinBudget(kWhat, 2 * session.InputBytes());
        TWad result = ExtractObject(record, object, report);
        session.RequireWithinBudget(kWhat, session.InputBytes() + SavedWadBytes(result));
        return result;
    });
    SaveTo(writer, extract, output);
    FreeWad(extract);
    return {1, {{session.Name(), std::move(report.Warnings)}}, std::nullopt};
}

// The measure stops at the first extract past the budget: making the rest
// only to count them would be the work out of proportion that it refuses.
// So a refusal there says how many of the objects took the budget already.
void MeasureAll(const WadSession& session, const TWad& record, const std::vector<ObjectRef>& objects) {
    InFileStep(session.Name(), FileStep::Extract, [&] {
        const std::string what = "the extracts of " + std::to_string(objects.size()) + " objects";
        std::uint64_t need = session.InputBytes();
        for (std::size_t i = 0; i < objects.size(); ++i) {
            MoveReport ignored;
            TWad extract = ExtractObject(record, objects[i], ignored);
            need += SavedWadBytes(extract);
            FreeWad(extract);
            if (i + 1 == objects.size()) {
                session.RequireWithinBudget(what, need);
                return;
            }
            const WorkLimits& limits = session.Limits();
            if (limits.Lifted || need <= WorkBudget(session.InputBytes())) continue;
            throw PellomarError(what + " would need more than the budget of " +
                                ReadableBytes(WorkBudget(session.InputBytes())) + " for a file of " +
                                ReadableBytes(session.InputBytes()) + ": the first " + std::to_string(i + 1) +
                                " of them need " + ReadableBytes(need) + " already" +
                                (limits.WayOn.empty() ? "" : "; " + limits.WayOn));
        }
    });
}

ExtractResult ExtractAll(const WadSession& session, const std::string& folder, const OutputWriter& writer) {
    const TWad& record = session.CommandRecord();
    const std::vector<ObjectRef> objects = ObjectsOf(record);
    MeasureAll(session, record, objects);
    OutputWriter::MakeFolder(folder, FileStep::Save);
    // A file of the folder that is the input under another name (a link to
    // it) is refused before the first is written.
    for (const ObjectRef& object : objects)
        OutputWriter::RefuseOverInput(session.Path(), FolderFile(folder, ObjectFileName(record, object, ".wad")),
                                      FileStep::Save, kWhat);
    ExtractResult result;
    for (const ObjectRef& object : objects) {
        MoveReport report;
        try {
            TWad extract =
                InFileStep(session.Name(), FileStep::Extract, [&] { return ExtractObject(record, object, report); });
            try {
                SaveTo(writer, extract, FolderFile(folder, ObjectFileName(record, object, ".wad")));
            } catch (...) {
                FreeWad(extract);
                throw;
            }
            FreeWad(extract);
        } catch (const PellomarFileError& e) {
            result.Failure = e;
            return result;
        }
        ++result.Written;
        result.Warnings.push_back({session.Name(), std::move(report.Warnings)});
    }
    return result;
}

} // namespace

ExtractResult Extract(const WadSession& session, const ExtractRequest& request, const OutputWriter& writer) {
    if (request.Object) return ExtractOne(session, *request.Object, request.Output, writer);
    return ExtractAll(session, request.Output, writer);
}
