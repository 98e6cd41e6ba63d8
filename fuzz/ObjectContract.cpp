// The check's contract with the object commands: for every object, export,
// extract, pose and the preview of a static mesh refuse it only when the
// check reports an error that names it (FuzzBodies.h).
#include "FuzzBodies.h"

#include "gltf/GltfExport.h"
#include "gltf/PageImages.h"
#include "objects/ObjectMove.h"
#include "pose/BodyCheck.h"
#include "pose/MovableRig.h"
#include "pose/Subjects.h"
#include "pose/Textures.h"
#include "wad/OutlineRepairs.h"
#include "wad/PellomarError.h"
#include "wad/RepairedWad.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// What the export reports when it has passed every refusal and asks for its budget.
constexpr const char* kPastTheRefusals = "fuzz: past the refusals";

// What an error names: the object's own record, the Animation that decides
// where its animations end (the next movable's whose Animation is not -1),
// an animation of its range, or a state change in the run its animations'
// state changes span.
struct Named {
    const char* Record = "Movable";
    std::int64_t Index = 0;
    std::int64_t EndDecidedBy = -1;
    std::optional<AnimationRange> Animations;
    std::int64_t StatesLo = 0, StatesHi = 0;

    bool By(const WadFinding& f) const {
        if (f.Severity != WadSeverity::Error) return false;
        if (f.Record == Record) return f.Index == Index || (f.Field == "Animation" && f.Index == EndDecidedBy);
        if (f.Record == "Animation") return Animations && Animations->Contains(f.Index);
        if (f.Record == "StateChange") return f.Index >= StatesLo && f.Index < StatesHi;
        return false;
    }
};

Named NamedFor(const TWad& wad, ObjectRef object) {
    Named n;
    n.Index = object.Index;
    if (object.Kind == ObjectKind::Static) {
        n.Record = "StaticMesh";
        return n;
    }
    for (auto next = std::size_t(object.Index) + 1; next < wad.Movables.size(); ++next)
        if (wad.Movables[next].Animation != -1) {
            n.EndDecidedBy = std::int64_t(next);
            break;
        }
    try {
        n.Animations = MovableAnimations(wad, object.Index);
    } catch (const PellomarError&) {
        return n; // the range itself is the movable's error
    }
    n.StatesLo = std::numeric_limits<std::int64_t>::max();
    for (std::int64_t a = n.Animations->First; a < n.Animations->End; ++a) {
        const TWadAnimation& animation = wad.Animations[std::size_t(a)];
        if (animation.NumStateChanges == 0) continue;
        n.StatesLo = std::min<std::int64_t>(n.StatesLo, animation.StateChange);
        n.StatesHi = std::max<std::int64_t>(n.StatesHi, std::int64_t{animation.StateChange} + animation.NumStateChanges);
    }
    if (n.StatesLo > n.StatesHi) n.StatesLo = n.StatesHi = 0;
    return n;
}

// Runs `command`; when it refuses, an error of `findings` must name the object.
void RequireNamedIfRefused(const std::vector<WadFinding>& findings, const Named& named, const char* command,
                           const std::function<void()>& run) {
    try {
        run();
    } catch (const PellomarError& e) {
        const std::string reason = e.what();
        if (reason.find(kPastTheRefusals) != std::string::npos) return;
        if (std::none_of(findings.begin(), findings.end(), [&](const WadFinding& f) { return named.By(f); }))
            throw FuzzPropertyViolation(std::string(command) + " refused " + named.Record + " " +
                                        std::to_string(named.Index) + ", but no error of check names it: " + reason);
    }
}

} // namespace

bool CheckNamesObject(const TWad& wad, const std::vector<WadFinding>& findings, const ObjectRef& object) {
    const Named named = NamedFor(wad, object);
    return std::any_of(findings.begin(), findings.end(), [&](const WadFinding& f) { return named.By(f); });
}

void RequireObjectCommandsAsChecked(const TWad& loaded, const std::vector<WadFinding>& findings) {
    // The commands read the record as the outline's repairs leave it.
    TWad wad;
    CopyWad(loaded, wad);
    for (const WadRepair& repair : ListOutlineRepairs(loaded)) ApplyRepair(wad, repair);
    // Objects are moved and exported only for version 129, the whole WAD refused otherwise.
    const bool textured = HasTextureFacts(wad);
    PageImages pages(wad, [](const TexturePages&, std::int32_t) { return std::vector<std::uint8_t>(); });
    ExportOptions options;
    options.RequireWithinBudget = [](const std::string&, std::uint64_t) { throw PellomarError(kPastTheRefusals); };

    std::vector<ObjectRef> objects;
    for (std::int64_t m = 0; m < std::min<std::int64_t>(wad.MovableCount, kFuzzObjectsMoved); ++m)
        objects.push_back({ObjectKind::Movable, m});
    for (std::int64_t s = 0; s < std::min<std::int64_t>(wad.StaticMeshCount, kFuzzObjectsMoved); ++s)
        objects.push_back({ObjectKind::Static, s});
    for (const ObjectRef& object : objects) {
        const Named named = NamedFor(wad, object);
        if (textured) {
            RequireNamedIfRefused(findings, named, "export", [&] { ExportObject(wad, object, options, pages); });
            RequireNamedIfRefused(findings, named, "extract", [&] {
                MoveReport report;
                ExtractObject(wad, object, report);
            });
        }
        if (object.Kind == ObjectKind::Movable)
            RequireNamedIfRefused(findings, named, "pose", [&] { BuildRig(wad, object.Index); });
        else
            RequireNamedIfRefused(findings, named, "the preview", [&] { DecodeStaticMesh(wad, object.Index); });
    }
}
