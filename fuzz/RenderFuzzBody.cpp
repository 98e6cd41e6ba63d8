// The render target: the session's picture of keyframes of the first few
// movables and static meshes, asked for as pellomar-screenshot and the
// window's preview ask for them, small so that many inputs are drawn. The
// operation either refuses with a PellomarError naming the file, or draws a
// picture of exactly the size asked for; an object the WAD has is refused
// only for the budget or for an error that check reports of it.
#include "FuzzBodies.h"

#include "objects/ObjectMove.h"
#include "pose/KeyframeValues.h"
#include "pose/MovableRig.h"
#include "scene/PreviewSubject.h"
#include "session/ObjectNaming.h"
#include "session/RenderOperation.h"
#include "session/WadSession.h"
#include "wad/ByteSource.h"
#include "wad/MovableAnimations.h"
#include "wad/PellomarError.h"
#include "wad/RecordView.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kName = "fuzz.wad";
// Small enough that drawing costs little beside choosing and posing the
// subject, large enough that every polygon's edge rules are exercised.
constexpr int kWidth = 64, kHeight = 48;
// Movables drawn (each at its first and its last keyframe) and static meshes.
constexpr std::int64_t kMovablesDrawn = 3, kStaticsDrawn = 3;

void Require(bool holds, const char* property) {
    if (!holds) throw FuzzPropertyViolation(property);
}

class RenderContract {
public:
    explicit RenderContract(WadSession& session) : session_(session) {}

    // Renders `request`; a refusal of an object the WAD has must be the
    // budget's or named by an error of check. `dressedBy`: the movable whose
    // meshes a request by name comes with (its Object.Index is the object
    // the name stands for).
    void Draw(RenderRequest request, std::optional<std::int64_t> dressedBy = std::nullopt) {
        request.View.Mode = kModes[drawn_ % 3];
        // Every other picture bare, as --bare draws it.
        request.View.Skeleton = request.View.Boxes = request.View.Grid = drawn_ % 2 == 0;
        ++drawn_;
        request.Width = kWidth;
        request.Height = kHeight;
        std::string refusal;
        try {
            const RenderResult result = RenderPicture(session_, request);
            Require(result.Image.Width == kWidth && result.Image.Height == kHeight &&
                        result.Image.Pixels.size() == std::size_t(kWidth) * kHeight,
                    "a picture is not of the size asked for");
            Require(!result.Caption.empty(), "a picture has no caption");
            return;
        } catch (const PellomarError& e) {
            refusal = e.what();
        }
        Require(refusal.starts_with(std::string(kName) + ": "), "a refusal does not name the file");
        if (refusal.find("would need") != std::string::npos) return; // the budget's
        const ObjectRef object{request.Static ? ObjectKind::Static : ObjectKind::Movable, request.Object.Index};
        if (CheckNames(object)) return;
        if (request.MeshesFrom) dressedBy = request.MeshesFrom->Index;
        if (dressedBy && CheckNames({ObjectKind::Movable, *dressedBy})) return;
        throw FuzzPropertyViolation(std::string("render refused ") + (request.Static ? "static mesh " : "movable ") +
                                    std::to_string(object.Index) + ", but no error of check names it: " + refusal);
    }

    // Renders `request`, which names what the WAD does not have: refused.
    void Refused(RenderRequest request, const char* property) {
        request.Width = kWidth;
        request.Height = kHeight;
        try {
            RenderPicture(session_, request);
        } catch (const PellomarError&) {
            return;
        }
        throw FuzzPropertyViolation(property);
    }

    // Renders `object` named by its slot name, in lower case: drawn as by
    // its index (LARA in LARA_SKIN's meshes), refused when other objects
    // bear the name too.
    void DrawByName(ObjectRef object, std::int64_t animation) {
        const TWad& wad = session_.Wad();
        const std::string_view name = SlotNameOf(wad, object);
        if (name.empty()) return;
        RenderRequest request;
        request.Static = object.Kind == ObjectKind::Static;
        request.Object.Index = object.Index;
        request.Animation = animation;
        for (const char c : name) request.Object.SlotName += char(std::tolower(static_cast<unsigned char>(c)));
        if (ObjectsNamed(wad, object.Kind, name).size() != 1) {
            Refused(request, "a name that several objects bear is drawn");
            return;
        }
        std::optional<std::int64_t> dressedBy;
        if (const std::optional<std::int32_t> skin = DefaultMeshesFrom(wad, {object, true})) dressedBy = *skin;
        Draw(request, dressedBy);
    }

private:
    static constexpr ViewMode kModes[3] = {ViewMode::Textured, ViewMode::Flat, ViewMode::Wire};

    // Checked only when a render refuses, so that an input drawn whole costs no check.
    bool CheckNames(const ObjectRef& object) {
        if (!findings_) {
            try {
                findings_ = session_.Check();
            } catch (const PellomarError&) {
                findings_.emplace(); // beyond the check's budget: nothing is named
                checkFailed_ = true;
            }
        }
        if (checkFailed_) return true; // what check would say is unknown
        return CheckNamesObject(session_.CommandRecord(), *findings_, object);
    }

    WadSession& session_;
    int drawn_ = 0;
    std::optional<std::vector<WadFinding>> findings_;
    bool checkFailed_ = false;
};

RenderRequest MovableRequest(std::int64_t m, std::int64_t animation, std::int64_t keyframe) {
    RenderRequest request;
    request.Object.Index = m;
    request.Animation = animation;
    request.Keyframe = keyframe;
    return request;
}

// Keyframes of animation `a` as the render counts them; none when the count is undefined.
std::int32_t Keyframes(const RecordView& view, std::int64_t a) {
    try {
        return KeyframeCount(view, a);
    } catch (const PellomarError&) {
        return 0;
    }
}

// A movable whose rig cannot be built is drawn with its problem, whatever
// animation and keyframe are named.
bool RigBuilds(const RecordView& view, std::int64_t m) {
    try {
        BuildRig(view, m);
    } catch (const PellomarError&) {
        return false;
    }
    return true;
}

} // namespace

void FuzzRender(FuzzBytes input) {
    MemorySource source(input);
    std::optional<WadSession> opened;
    try {
        opened.emplace(source, kName);
    } catch (const PellomarError&) {
        return;
    }
    WadSession& session = *opened;
    const TWad& wad = session.Wad();
    RenderContract contract(session);
    const auto movables = std::int64_t(wad.Movables.size());
    const auto statics = std::int64_t(wad.StaticMeshes.size());
    std::optional<RecordView> repaired;
    try {
        repaired.emplace(session.CommandView());
    } catch (const PellomarError&) {
        return; // the repaired view is beyond the budget: every command refuses
    }
    const RecordView& view = *repaired;

    for (std::int64_t m = 0; m < std::min(movables, kMovablesDrawn); ++m) {
        AnimationRange range;
        try {
            range = MovableAnimations(wad, m);
        } catch (const PellomarError&) {
            // The rig cannot be built: drawn with its problem, whatever is named.
            contract.Draw(MovableRequest(m, 0, 0));
            continue;
        }
        if (range.Count() == 0) {
            contract.Draw(MovableRequest(m, 0, 0)); // the rest pose
            if (m == 0) contract.DrawByName({ObjectKind::Movable, m}, 0);
            continue;
        }
        // An animation without keyframes (its count undefined, or FrameEnd
        // before FrameStart) has no keyframe 0: that is refused, as a
        // keyframe past the last is.
        const std::int32_t firstKeyframes = Keyframes(view, range.First);
        if (firstKeyframes > 0) {
            contract.Draw(MovableRequest(m, range.First, 0));
            if (m == 0) contract.DrawByName({ObjectKind::Movable, m}, range.First);
        }
        else if (m > 0 && RigBuilds(view, m))
            contract.Refused(MovableRequest(m, range.First, 0), "a keyframe of an animation without any is drawn");
        // The last keyframe of the last animation, from another angle, and
        // for the first movable in the meshes of the last one.
        const std::int64_t last = range.End - 1;
        const std::int32_t keyframes = Keyframes(view, last);
        RenderRequest other = MovableRequest(m, last, std::max(keyframes - 1, 0));
        other.Yaw = 30.0 * double(m + 1);
        other.Pitch = -20.0;
        if (m == 0 && movables > 1) other.MeshesFrom = RenderObjectName{movables - 1, ""};
        if (keyframes > 0 && (last != range.First || keyframes > 1 || other.MeshesFrom)) contract.Draw(other);
        if (m == 0 && RigBuilds(view, m)) {
            contract.Refused(MovableRequest(m, range.End, 0), "an animation of another movable is drawn");
            contract.Refused(MovableRequest(m, last, keyframes), "a keyframe past the animation's is drawn");
        }
    }
    for (std::int64_t s = 0; s < std::min(statics, kStaticsDrawn); ++s) {
        RenderRequest request;
        request.Static = true;
        request.Object.Index = s;
        contract.Draw(request);
        if (s == 0) contract.DrawByName({ObjectKind::Static, s}, 0);
    }
    contract.Refused(MovableRequest(movables, 0, 0), "a movable past the WAD's is drawn");
    RenderRequest pastStatics;
    pastStatics.Static = true;
    pastStatics.Object.Index = statics;
    contract.Refused(pastStatics, "a static mesh past the WAD's is drawn");
}
