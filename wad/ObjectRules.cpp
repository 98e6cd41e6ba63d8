// The rules of the objects' references (ObjectReferences.h and
// MovableAnimations.h) as findings: every reference for which the object
// commands (export, extract, merge, pose, the preview) refuse an object is
// an error at the field that holds it.
#include "MovableAnimations.h"
#include "ObjectReferences.h"
#include "WadRules.h"

namespace wadrules {
namespace {

constexpr const char* kRefused = "export, extract, merge, pose and the preview refuse ";

// Makes the reason readable without the object's name before it. One that opens with a colon and a
// space is a clause of its own and loses those two characters; the other shape, " has no meshes
// (NumMeshes 0)", gets "it" in front.
std::string FindingText(const ObjectReferenceFault& fault) {
    const bool sentence = fault.Reason.starts_with(": ");
    return (sentence ? fault.Reason.substr(2) : "it" + fault.Reason) + "; " + kRefused + "it";
}

std::string AnimationText(const AnimationStartFault& fault) {
    // No earlier movable has a start, so only this movable's range is lost and the text names no
    // other.
    if (fault.Before < 0) return fault.Reason + "; " + kRefused + "this movable";
    return fault.Reason + ", so neither where the animations of movable " + Num(fault.Before) +
           " end nor where this movable's start can be told; " + kRefused + "both";
}

} // namespace

void CheckObjects(const RuleRecord& record, FindingList& out) {
    const TWad& wad = record.Wad;
    const TWadOffsets& offsets = out.Offsets();
    // The tree comes from record.MeshTree, not from wad, because the limit must be that of the
    // tree the commands read.
    for (std::size_t m = 0; m < wad.Movables.size(); ++m)
        if (const auto fault = MovableMeshFault(wad, record.MeshTree, std::int64_t(m)))
            out.Add(WadSeverity::Error, Stops::Nothing, "Movable", std::int64_t(m), fault->Field, fault->Value,
                    fault->Limit, offsets.Element(WadSection::Movables, m, fault->FieldByte), FindingText(*fault));
    // A separate pass, so a movable can get an Animation finding besides its mesh finding, and the
    // two need not be neighbours in the list. The 16 below is the same byte as kAnimationField in
    // MovableAnimations.cpp; the two must stay equal.
    for (const AnimationStartFault& fault : AnimationStartFaults(wad))
        out.Add(WadSeverity::Error, Stops::Nothing, "Movable", fault.Movable, "Animation", fault.Animation, fault.Limit,
                offsets.Element(WadSection::Movables, std::uint64_t(fault.Movable), 16), AnimationText(fault));
    for (std::size_t s = 0; s < wad.StaticMeshes.size(); ++s)
        if (const auto fault = StaticMeshFault(wad, std::int64_t(s)))
            out.Add(WadSeverity::Error, Stops::Nothing, "StaticMesh", std::int64_t(s), fault->Field, fault->Value,
                    fault->Limit, offsets.Element(WadSection::StaticMeshes, s, fault->FieldByte), FindingText(*fault));
}

} // namespace wadrules
