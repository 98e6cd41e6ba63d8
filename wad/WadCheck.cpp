#include "WadCheck.h"

#include "MeshTree.h"
#include "OutlineRepairs.h"
#include "PellomarError.h"
#include "RecordInvariants.h"
#include "RepairedWad.h"
#include "SlotNames.h"
#include "WadRules.h"

#include <algorithm>
#include <new>

namespace {

using wadrules::Num;

WadFinding RepairFinding(const WadRepair& r) {
    WadFinding f;
    f.Severity = WadSeverity::Warning;
    f.Record = r.Record;
    f.Index = r.Index;
    f.Field = r.Field;
    f.Value = r.OldValue;
    f.Offset = r.Offset;
    switch (r.Kind) {
    // The repair raises FrameEnd to FrameStart, so NewValue doubles as the FrameStart to print:
    // with FrameStart 10 and FrameEnd 4 the limit reads ">= FrameStart 10".
    case WadRepairKind::FrameEndBeforeStart:
        f.Limit = ">= FrameStart " + Num(r.NewValue);
        f.Text = "FrameEnd " + Num(r.OldValue) + " is below FrameStart " + Num(r.NewValue) + "; the outline sets it to " +
                 Num(r.NewValue);
        break;
    case WadRepairKind::FrameEndMissing:
        f.Limit = "!= 65535";
        f.Text = "FrameEnd 65535 is damaged; the outline sets it to 0 when it lists the keyframes";
        break;
    case WadRepairKind::MeshTreeFlag:
        f.Limit = "0 to 3";
        // Index counts words of the mesh tree. Dividing it by the group length gives the group,
        // and group 0 belongs to mesh 1.
        f.Text = "NestingFlag " + Num(r.OldValue) + " of mesh " + Num(r.Index / std::int64_t{kMeshGroupWords} + 1) +
                 " is not 0 to 3; the outline sets it to 0 and hangs the mesh below the previous one";
        break;
    }
    return f;
}

} // namespace

const char* SeverityName(WadSeverity severity) {
    switch (severity) {
    case WadSeverity::Error: return "error";
    case WadSeverity::Warning: return "warning";
    case WadSeverity::Note: return "note";
    }
    // Reached only by a value outside the enum.
    return "note";
}

std::vector<const char*> BlockedCommands(const WadFinding& finding) {
    std::vector<const char*> commands;
    if (finding.BlocksOutline) commands.push_back("outline");
    if (finding.BlocksRebuild) commands.push_back("rebuild");
    return commands;
}

std::string FindingSubject(const WadFinding& finding) {
    return finding.Index < 0 ? finding.Record : finding.Record + " " + Num(finding.Index);
}

namespace {

std::string FormatFindingAs(const WadFinding& finding, const std::string& subject) {
    std::string line = std::string(SeverityName(finding.Severity)) + ": " + subject + ": " +
                       finding.Text + " (at offset " + std::to_string(finding.Offset) + ")";
    if (finding.BlocksOutline) line += " (stops the outline)";
    else if (finding.BlocksRebuild) line += " (the rebuild refuses it)";
    return line;
}

} // namespace

std::string FormatFinding(const WadFinding& finding) { return FormatFindingAs(finding, FindingSubject(finding)); }

std::string FormatFinding(const WadFinding& finding, const TWad& wad) {
    return FormatFindingAs(finding, FindingSubject(finding, wad));
}

std::string FindingSubject(const WadFinding& finding, const TWad& wad) {
    std::string subject = FindingSubject(finding);
    const auto named = [&](const char* field, std::int64_t number, std::string_view name) {
        subject += std::string(" (") + field + " " + Num(number) + (name.empty() ? "" : ", " + std::string(name)) + ")";
    };
    if (finding.Record == "Movable" && finding.Index >= 0 && std::size_t(finding.Index) < wad.Movables.size()) {
        const std::int64_t id = wad.Movables[std::size_t(finding.Index)].ObjectId;
        named("ObjectId", id, MovableSlotName(id));
    } else if (finding.Record == "StaticMesh" && finding.Index >= 0 && std::size_t(finding.Index) < wad.StaticMeshes.size()) {
        const std::int64_t id = wad.StaticMeshes[std::size_t(finding.Index)].IdObj;
        named("IdObj", id, StaticSlotName(id));
    }
    return subject;
}

std::vector<WadFinding> CheckWad(const TWad& wad) {
    // The walks below take the counts as the arrays' lengths.
    RequireSectionsInStep(wad);

    return TranslateOutOfMemory([&] {
        // The record as the commands see it: every command that reads the
        // animations beyond their fields builds the full outline first. Its
        // repairs are reported; the rules then judge the repaired values.
        // Where the outline stops, the later animations are judged as its
        // keyframe section would see them, had it gone on.
        const RepairedWad view(wad);
        std::vector<WadFinding> findings;
        for (const WadRepair& r : view.Repairs()) findings.push_back(RepairFinding(r));
        // The repaired view has every animation's FrameEnd mended before the
        // keyframe section; a FrameEnd 65535 after the animation where the
        // outline stops still needs the keyframe section's repair.
        std::vector<TWadAnimation> repaired(view.View().Animations.begin(), view.View().Animations.end());
        for (TWadAnimation& a : repaired) RepairMissingFrameEnd(a);

        wadrules::FindingList rules(wad, /*stopAtFirstRefusal=*/false);
        const wadrules::RuleRecord record(wad, repaired, view.View().MeshTree);
        wadrules::PlanRepack(record, rules);
        wadrules::CheckKeyframes(record, rules);
        wadrules::CheckObjects(record, rules);
        for (WadFinding& f : rules.Findings()) findings.push_back(std::move(f));
        std::stable_sort(findings.begin(), findings.end(),
                         [](const WadFinding& x, const WadFinding& y) { return x.Offset < y.Offset; });
        return findings;
    });
}
