#include "WadCheck.h"

#include "PellomarError.h"
#include "RecordInvariants.h"
#include "WadCheckContext.h"

#include <algorithm>
#include <new>

namespace {

using wadcheck::Num;
using wadcheck::WadCheckContext;

// A rebuild sizes the mesh tree to (MeshPointerCount - 1) x 4 words.
void CheckMeshPointerCount(WadCheckContext& c) {
    const std::int64_t count = c.Wad.MeshPointerCount;
    const std::uint64_t offset = c.Offsets.Count(WadSection::MeshPointers);
    if (count == 0)
        c.Add(WadSeverity::Error, "WAD", -1, "MeshPointerCount", 0, ">= 1", offset,
              "MeshPointerCount 0 is below 1: the rebuilt mesh tree would have -4 words, so a rebuild stops with a range "
              "check error");
    else if ((count - 1) * 4 > wadcheck::kMaxInt32)
        c.Add(WadSeverity::Error, "WAD", -1, "MeshPointerCount", count, "<= " + Num(wadcheck::kMaxInt32 / 4 + 1),
              offset,
              "MeshPointerCount " + Num(count) + " needs a rebuilt mesh tree of " + Num((count - 1) * 4) +
                  " words, more than a count holds; a rebuild refuses it");
}

// The first word of every group of four is a nesting flag from 0 to 3; the
// outline stores 0 over any other value, also in a last, unfinished group.
void CheckMeshTreeFlags(WadCheckContext& c) {
    for (std::size_t i = 0; i < c.Wad.MeshTree.size(); i += 4) {
        const std::uint32_t flag = static_cast<std::uint32_t>(c.Wad.MeshTree[i]);
        if (flag <= 3) continue;
        const std::int64_t mesh = std::int64_t(i / 4) + 1;
        c.Add(WadSeverity::Warning, "MeshTree", std::int64_t(i), "NestingFlag", c.Wad.MeshTree[i], "0 to 3",
              c.Offsets.Element(WadSection::MeshTree, i),
              "NestingFlag " + Num(c.Wad.MeshTree[i]) + " of mesh " + Num(mesh) +
                  " is not 0 to 3; the outline sets it to 0 and hangs the mesh below the previous one");
    }
}

} // namespace

const char* SeverityName(WadSeverity severity) {
    switch (severity) {
    case WadSeverity::Error: return "error";
    case WadSeverity::Warning: return "warning";
    case WadSeverity::Note: return "note";
    }
    return "note";
}

std::string FindingSubject(const WadFinding& finding) {
    return finding.Index < 0 ? finding.Record : finding.Record + " " + Num(finding.Index);
}

std::string FormatFinding(const WadFinding& finding) {
    return std::string(SeverityName(finding.Severity)) + ": " + FindingSubject(finding) + ": " + finding.Text +
           " (at offset " + std::to_string(finding.Offset) + ")";
}

std::vector<WadFinding> CheckWad(const TWad& wad) {
    // The walks below take the counts as the arrays' lengths.
    RequireSectionsInStep(wad);

    std::vector<WadFinding> findings;
    try {
        WadCheckContext c{wad, TWadOffsets(wad), findings};
        CheckMeshPointerCount(c);
        wadcheck::CheckRuns(c);
        wadcheck::CheckKeyframes(c);
        CheckMeshTreeFlags(c);
        std::stable_sort(findings.begin(), findings.end(),
                         [](const WadFinding& x, const WadFinding& y) { return x.Offset < y.Offset; });
    } catch (const std::bad_alloc&) {
        throw PellomarError("Out of memory");
    }
    return findings;
}
