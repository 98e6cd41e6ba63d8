#include "FuzzBodies.h"
#include "ChangedCopyMerge.h"

#include "gltf/GltfExport.h"
#include "gltf/PageImages.h"
#include "objects/ObjectMove.h"
#include "pose/Textures.h"
#include "outline/OutlineBuilder.h"
#include "outline/OutlineMeasure.h"
#include "outline/OutlinePlaces.h"
#include "outline/OutlineStore.h"
#include "outline/OutlineText.h"
#include "pose/BodyCheck.h"
#include "pose/KeyframeValues.h"
#include "pose/MeshDecode.h"
#include "pose/MovableRig.h"
#include "pose/Pose.h"
#include "pose/PoseBounds.h"
#include "pose/Textures.h"
#include "render/Renderer.h"
#include "wad/ByteSink.h"
#include "wad/ByteSource.h"
#include "wad/PellomarError.h"
#include "wad/Keyframes.h"
#include "wad/OutlineRepairs.h"
#include "wad/RecordInvariants.h"
#include "wad/RepairedWad.h"
#include "wad/Wad.h"
#include "wad/WadCheck.h"
#include "wad/WorkBudget.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Several calls stand inside try blocks that catch PellomarError, so a violation needs a type
// those handlers let through; otherwise it would pass for a refusal.
void Require(bool holds, const char* property) {
    if (!holds) throw FuzzPropertyViolation(property);
}

// The record invariants every WAD routine promises on a normal return.
void RequireInvariants(const TWad& wad) {
    // An empty string means that the sections agree; otherwise the text goes into the violation's
    // message.
    const std::string broken = SectionOutOfStep(wad);
    if (!broken.empty()) throw FuzzPropertyViolation("record out of step: " + broken);
}

// Loads `bytes`; false when the core rejected them. A rejection must leave
// the record Released and within its invariants.
bool TryLoad(TWad& wad, FuzzBytes bytes) {
    MemorySource source(bytes);
    try {
        // A load has two permitted outcomes: true with Loaded set, or a PellomarError. Returning
        // false without an error is itself a violation.
        const bool loaded = LoadWad(wad, source);
        Require(loaded == wad.Loaded, "LoadWad result differs from Loaded");
        Require(loaded, "LoadWad returned false without an error");
    } catch (const PellomarError&) {
        Require(!wad.Loaded, "failed load left the record Loaded");
        RequireInvariants(wad);
        return false;
    }
    RequireInvariants(wad);
    return true;
}

// Loading bytes that the core itself wrote must succeed.
void MustLoad(TWad& wad, FuzzBytes bytes) {
    try {
        // TryLoad turns a rejection into false, which is normal for raw input but a violation for
        // bytes that SaveWad produced.
        Require(TryLoad(wad, bytes), "saved WAD does not load again");
    } catch (const PellomarError& e) {
        throw FuzzPropertyViolation(std::string("saved WAD does not load again: ") + e.what());
    }
}

// Gives a record a form that can be compared with ==, which is how the targets tell whether an
// operation changed it.
Bytes Saved(const TWad& wad) {
    MemorySink sink;
    SaveWad(wad, sink);
    return sink.Take();
}

// If the build throws, Dump stays empty while Store keeps the nodes added so far; CheckContract
// uses their count to tell a reached limit from a fault in the WAD.
struct Outline {
    OutlineStore Store;
    OutlineCounters Counters;
    Bytes Dump;
};

// Builds the full outline (the one that repairs) and dumps it. Throws the
// core's PellomarError, for instance when the node limit is reached.
void BuildAndDump(TWad& wad, Outline& outline, std::size_t nodeLimit = kFuzzOutlineNodeLimit) {
    OutlinePlatform headless;
    // Must precede the build, since the store's limit is what stops an input that would grow too
    // many nodes.
    outline.Store.SetNodeLimit(nodeLimit);
    BuildOutline(wad, /*quickLoad=*/false, outline.Store, outline.Counters, headless);
    Require(outline.Store.Sealed(), "outline left unsealed");
    MemorySink sink;
    SaveOutlineText(outline.Store, sink);
    outline.Dump = sink.Take();
}

} // namespace

void FuzzLoad(FuzzBytes input) {
    TWad wad;
    InitWad(wad);
    if (!TryLoad(wad, input)) return;
    // Load and save agree: the saved file is the input without any trailing bytes.
    const Bytes saved = Saved(wad);
    // An input of 100 bytes whose WAD ends after 90 must save as exactly those 90. The size is
    // tested first because std::equal would otherwise read past the end of a shorter input.
    Require(saved.size() <= input.size() && std::equal(saved.begin(), saved.end(), input.begin()),
            "saved bytes differ from the bytes loaded");
    FreeWad(wad);
    // The second call checks that freeing an already released record is allowed.
    FreeWad(wad);
    Require(!wad.Loaded, "FreeWad left the record Loaded");
}

void FuzzOutlineDump(FuzzBytes input) {
    TWad wad;
    InitWad(wad);
    if (!TryLoad(wad, input)) return;
    Outline outline;
    try {
        BuildAndDump(wad, outline);
    } catch (const PellomarError&) {
        // A build may stop halfway, but the store must still be sealed, and the record, perhaps
        // partly repaired, must still pass the invariants below.
        Require(outline.Store.Sealed(), "failed outline build left the store unsealed");
    }
    RequireInvariants(wad);
}

void FuzzRebuildRoundTrip(FuzzBytes input) {
    TWad wad;
    InitWad(wad);
    if (!TryLoad(wad, input)) return;
    const Bytes before = Saved(wad);
    try {
        RebuildWad(wad);
    } catch (const PellomarError&) {
        // A refusal must leave no half-moved keyframes behind, so the bytes are compared with
        // those taken before the attempt.
        Require(Saved(wad) == before, "refused rebuild changed the record");
        return;
    }
    RequireInvariants(wad);
    const Bytes rebuilt = Saved(wad);
    TWad reloaded;
    InitWad(reloaded);
    MustLoad(reloaded, rebuilt);
    // Catches a rebuild that leaves something in memory which the saved form does not carry over.
    Require(Saved(reloaded) == rebuilt, "reloaded rebuilt WAD differs from the rebuilt record");
}

// The outline of a saved and reloaded record, which must build now that the
// same record has built once.
void RebuildOutline(const Bytes& saved, TWad& reloaded, Outline& outline) {
    InitWad(reloaded);
    MustLoad(reloaded, saved);
    try {
        BuildAndDump(reloaded, outline);
    } catch (const PellomarError& e) {
        throw FuzzPropertyViolation(std::string("outline of the saved WAD fails: ") + e.what());
    }
    RequireInvariants(reloaded);
}

// The repairs of an animation with FrameStart 65535 and FrameEnd 0 undo each
// other in every build: FrameEnd below FrameStart is counted and set to 65535,
// which the keyframe listing sets back to 0. A record whose repairs have
// settled has no other FrameEnd below FrameStart. Returns their number.
std::int32_t SelfUndoingRepairs(const TWad& settled) {
    std::int32_t count = 0;
    for (const TWadAnimation& a : settled.Animations) {
        // Equal values are in order; only a FrameEnd strictly below FrameStart counts.
        if (a.FrameStart <= a.FrameEnd) continue;
        Require(a.FrameStart == 0xFFFF && a.FrameEnd == 0, "settled WAD has FrameEnd below FrameStart");
        ++count;
    }
    return count;
}

void FuzzRepairRoundTrip(FuzzBytes input) {
    TWad wad;
    InitWad(wad);
    if (!TryLoad(wad, input)) return;
    Outline first;
    try {
        BuildAndDump(wad, first);
    } catch (const PellomarError&) {
        // Without a complete first outline there is nothing to compare the later ones with.
        return;
    }
    RequireInvariants(wad);
    // The build has written its repairs into the record, so these bytes are the repaired WAD, not
    // the input.
    const Bytes afterFirst = Saved(wad);
    TWad second;
    Outline secondOutline;
    RebuildOutline(afterFirst, second, secondOutline);
    const Bytes afterSecond = Saved(second);
    // Saving drops trailing bytes, so a matching prefix of the input, not equal length, shows that
    // the build changed nothing.
    if (afterFirst.size() <= input.size() && std::equal(afterFirst.begin(), afterFirst.end(), input.begin())) {
        // Nothing was repaired: a saved and reloaded WAD outlines exactly as before.
        Require(first.Counters.FixCount == SelfUndoingRepairs(wad), "quick fixes counted although nothing changed");
        // The count need not be zero here: a FrameStart of 65535 with a FrameEnd of 0 is counted
        // in each build, yet ends with the bytes it began with.
        Require(secondOutline.Counters.FixCount == first.Counters.FixCount,
                "unrepaired WAD counts other quick fixes after a reload");
        Require(afterSecond == afterFirst, "outline of a reloaded WAD changed it");
        Require(secondOutline.Dump == first.Dump, "outline of a reloaded WAD differs from the first");
        return;
    }
    // The lines of repaired values show them as read, and the uncounted repair of
    // FrameEnd 65535 can leave FrameEnd below FrameStart for the next build to
    // repair, so the repairs settle only after a second build. From then on a
    // build leaves the record as it is and outlines it the same each time.
    TWad third;
    Outline thirdOutline;
    RebuildOutline(afterSecond, third, thirdOutline);
    Require(Saved(third) == afterSecond, "repairs do not settle after two outline builds");
    Require(thirdOutline.Dump == secondOutline.Dump, "outline of a settled WAD differs between builds");
    // `second` has been through two builds by now, so it is the settled record from which the
    // self-undoing repairs can be counted.
    Require(thirdOutline.Counters.FixCount == SelfUndoingRepairs(second), "settled WAD counts quick fixes");
}

namespace {

// The member pointer picks the flag to test, so one search serves both the outline and the
// rebuild.
bool Any(const std::vector<WadFinding>& findings, bool WadFinding::*blocks) {
    return std::any_of(findings.begin(), findings.end(), [&](const WadFinding& f) { return f.*blocks; });
}

// Adds up the words a rebuild would copy: 3 keyframes of 40 words add 120. The product is taken in
// 64 bits so that large counts cannot overflow it, and animations without a defined frame count
// add nothing.
std::int64_t RepackedFrameWords(const TWad& wad) {
    std::int64_t words = 0;
    for (const TWadAnimation& a : wad.Animations)
        if (FrameCountDefined(a)) words += std::int64_t{CopiedKeyframeCount(a)} * a.FrameSize;
    return words;
}

} // namespace

void FuzzCheckContract(FuzzBytes input) { CheckContract(input, kFuzzOutlineNodeLimit); }

void CheckContract(FuzzBytes input, std::size_t outlineNodeLimit) {
    TWad wad;
    InitWad(wad);
    if (!TryLoad(wad, input)) return;
    // The bodies' findings block neither the outline nor the rebuild.
    const std::vector<WadFinding> findings = CheckWadAndBodies(wad);
    RequireObjectCommandsAsChecked(wad, findings);
    for (const WadFinding& f : findings)
        Require(!f.BlocksOutline || f.BlocksRebuild, "a finding stops the outline but not the rebuild command");
    const bool outlineBlocked = Any(findings, &WadFinding::BlocksOutline);
    const bool rebuildBlocked = Any(findings, &WadFinding::BlocksRebuild);

    TWad predicted;
    CopyWad(wad, predicted);
    std::int32_t counted = 0;
    for (const WadRepair& r : ListOutlineRepairs(wad)) {
        ApplyRepair(predicted, r);
        counted += r.Counted;
    }

    Outline outline;
    bool outlineFailed = false;
    try {
        BuildAndDump(wad, outline, outlineNodeLimit);
    } catch (const PellomarError&) {
        if (outline.Store.Count() >= outlineNodeLimit) return; // the budget, not the file
        outlineFailed = true;
    }
    Require(Saved(wad) == Saved(predicted), "the listed repairs differ from those the outline made");
    Require(outline.Counters.FixCount == counted, "the listed counted repairs differ from the outline's count");
    Require(outlineFailed == outlineBlocked, outlineFailed ? "the outline failed although no finding blocks it"
                                                           : "the outline succeeded although a finding blocks it");
    if (outlineFailed) return;

    if (RepackedFrameWords(wad) > kFuzzRebuildWordLimit) return;
    bool refused = false;
    try {
        RebuildWad(wad);
    } catch (const PellomarError&) {
        refused = true;
    }
    Require(refused == rebuildBlocked, refused ? "the rebuild refused although no finding blocks it"
                                               : "the rebuild succeeded although a finding blocks it");
}

namespace {

// real <= predicted <= 1.1 x real + slack
bool CloseAbove(std::uint64_t real, std::uint64_t predicted, std::uint64_t slack) {
    // With a real size of 1000 and a slack of 64, predictions from 1000 to 1164 pass. One that is
    // too low fails at once, since a budget check relying on it would let through work that does
    // not fit.
    return real <= predicted && predicted <= real + real / 10 + slack;
}

// Counts what the dump writes, without keeping it.
class CountingSink final : public ByteSink {
public:
    void Write(const void*, std::size_t size) override { bytes_ += size; }
    std::uint64_t Bytes() const { return bytes_; }

private:
    std::uint64_t bytes_ = 0;
};


// Whether a built outline's line places are checked: the lines of an
// outline without repairs hang as with them, and the lines of a quick-load
// outline are the full outline's root lines and its movables' and statics'
// lines, at the same rows. The places are read from the loaded record and
// the line's rows, so a full outline with repairs holds every place the
// other two have, once it is built.
enum class PlaceCheck { Every, None };

// `loaded` stays as it is: a build with repairs works on a copy, one without
// leaves its record untouched. Whether the outline was built and checked.
bool RequireMeasured(TWad& loaded, bool quickLoad, OutlineRepairs repairs, std::uint64_t fileBytes, PlaceCheck places) {
    const OutlineNeed need = MeasureOutline(loaded, quickLoad, repairs);
    if (need.Lines > kFuzzOutlineNodeLimit) return false;
    TWad copy;
    if (repairs == OutlineRepairs::Apply) CopyWad(loaded, copy);
    TWad& wad = repairs == OutlineRepairs::Apply ? copy : loaded;
    // One store serves every outline: without it every input paid for fresh pages three times over.
    OutlineStore& store = ReusedOutlineStore(0);
    OutlineCounters counters;
    OutlinePlatform headless;
    try {
        BuildOutline(wad, quickLoad, store, counters, headless, nullptr, repairs);
    } catch (const PellomarError&) {
        return false; // an undefined keyframe count stops the outline; the measure counts on
    }
    CountingSink sink;
    SaveOutlineText(store, sink);
    Require(store.Count() == need.Lines, "the measured lines differ from the lines built");
    Require(CloseAbove(sink.Bytes(), need.DumpBytes, 64), "the measured dump size is not just above the real one");
    Require(CloseAbove(store.TrimmedMemoryBytes(), need.MemoryBytes, 128 * 1024),
            "the measured store memory is not just above the real one");
    // Every line has a place, and the bytes it names lie in the file.
    if (places == PlaceCheck::None) return true;
    for (std::size_t node = 0; node < store.Count(); ++node) {
        const LineValue value = ValueOfLine(store, loaded, static_cast<OutlineStore::NodeIndex>(node));
        Require(value.Size == 0 || value.Offset + value.Size <= fileBytes, "a line's place lies outside the file");
    }
    return true;
}

// A merge that succeeds keeps the invariants and saves; one that is refused
// leaves the target's bytes as they were.
bool TryMerge(TWad& target, const TWad& source, const MoveOptions& options) {
    // Taken before the merge, as the target is changed in place and a refusal must leave it byte
    // for byte the same.
    const Bytes before = Saved(target);
    MoveReport report;
    try {
        MergeWad(target, source, options, report);
    } catch (const PellomarError&) {
        Require(Saved(target) == before, "a refused merge changed the target");
        return false;
    }
    RequireInvariants(target);
    TWad reloaded;
    MustLoad(reloaded, Saved(target));
    return true;
}

} // namespace

OutlineStore& ReusedOutlineStore(std::size_t slot) {
    static OutlineStore stores[kReusedOutlineStores];
    static const bool keeping = [] {
        for (OutlineStore& store : stores) store.KeepRoomWhenSealed();
        return true;
    }();
    (void)keeping;
    return stores[slot];
}

void FuzzOutlineMeasure(FuzzBytes input) {
    TWad wad;
    InitWad(wad);
    if (!TryLoad(wad, input)) return;
    const std::uint64_t fileBytes = Saved(wad).size();
    const bool placesChecked = RequireMeasured(wad, false, OutlineRepairs::Apply, fileBytes, PlaceCheck::Every);
    RequireMeasured(wad, false, OutlineRepairs::Omit, fileBytes, PlaceCheck::None);
    RequireMeasured(wad, true, OutlineRepairs::Apply, fileBytes, placesChecked ? PlaceCheck::None : PlaceCheck::Every);

    std::uint64_t predicted = 0;
    try {
        predicted = RebuiltWadBytes(wad);
    } catch (const PellomarError&) {
        TWad refused;
        CopyWad(wad, refused);
        bool threw = false;
        try {
            RebuildWad(refused);
        } catch (const PellomarError&) {
            threw = true;
        }
        Require(threw, "the rebuilt size is refused but the rebuild is not");
        return;
    }
    if (predicted > std::uint64_t{4} * kFuzzRebuildWordLimit) return;
    try {
        RebuildWad(wad);
    } catch (const PellomarError& e) {
        throw FuzzPropertyViolation(std::string("the rebuilt size is predicted but the rebuild refuses: ") + e.what());
    }
    Require(Saved(wad).size() == predicted, "the predicted rebuilt size differs from the rebuilt WAD's");
}

void FuzzExport(FuzzBytes input) {
    TWad wad;
    InitWad(wad);
    // Another version than 129 is refused as a whole, before any object.
    if (!TryLoad(wad, input) || !HasTextureFacts(wad)) return;
    for (const WadRepair& repair : ListOutlineRepairs(wad)) ApplyRepair(wad, repair);
    // The pages' PNG bytes have tests of their own; deflating 192 KiB of
    // texels per page would take the target's time, and every changed texel
    // would count as new coverage of the encoder. Each page's bytes here are
    // its number and its first texel row's colours, read through the same view.
    PageImages pages(wad, [](const TexturePages& view, std::int32_t page) {
        std::vector<std::uint8_t> bytes{std::uint8_t(page), std::uint8_t(page >> 8)};
        const std::uint8_t* texel = view.Texel(page, 0, 0);
        bytes.insert(bytes.end(), texel, texel + 3);
        return bytes;
    });
    std::vector<ObjectRef> objects = ObjectsOf(wad);
    if (objects.size() > kFuzzExportObjects) objects.resize(kFuzzExportObjects);
    // Half the inputs (by their length) export movables as a skin rig, at no extra cost per input.
    const GltfRig rig = input.size() % 2 == 1 ? GltfRig::Skin : GltfRig::Nodes;
    for (const ObjectRef& object : objects) {
        std::vector<std::string> warnings[2];
        for (const GltfFormat format : {GltfFormat::Binary, GltfFormat::Json}) {
            ExportOptions options;
            options.Format = format;
            options.Rig = rig;
            options.RequireWithinBudget = [](const std::string& what, std::uint64_t bytes) {
                if (bytes > kFuzzExportBytes) throw PellomarError(what + " is beyond the fuzz targets' budget");
            };
            ExportedFile file;
            try {
                file = ExportObject(wad, object, options, pages);
            } catch (const PellomarError& e) {
                Require(std::string(e.what()).starts_with(ExportObjectName(wad, object)), "an export's reason does not name the object");
                break;
            }
            const std::vector<std::uint8_t>& b = file.Bytes;
            if (format == GltfFormat::Binary) {
                const auto le32 = [&](std::size_t at) {
                    return at + 4 > b.size() ? 0u
                                             : std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 |
                                                   std::uint32_t(b[at + 2]) << 16 | std::uint32_t(b[at + 3]) << 24;
                };
                Require(b.size() >= 20 && le32(0) == 0x46546C67 && le32(8) == b.size(), "a .glb's header is not its size");
                const std::size_t json = le32(12);
                // A file without data has no binary chunk.
                Require(json % 4 == 0 && (20 + json == b.size() || 20 + json + 8 + le32(20 + json) == b.size()),
                        "a .glb's chunks do not add up");
            } else {
                Require(!b.empty() && b.front() == '{' && b.back() == '}', "a .gltf is not one JSON object");
            }
            warnings[format == GltfFormat::Binary ? 0 : 1] = file.Warnings;
        }
        Require(warnings[0] == warnings[1] || warnings[1].empty(), "the two forms warn differently");
    }
}

void FuzzTextures(FuzzBytes input) {
    TWad wad;
    if (!TryLoad(wad, input)) return;
    (void)CheckBodies(wad);

    // The distinct meshes, as many as a frame would draw.
    constexpr std::size_t kMeshes = 256;
    // The set drops repeated pointers, so a mesh used many times is decoded once and takes one
    // place under the cap.
    std::set<std::int32_t> pointers(wad.MeshPointers.begin(), wad.MeshPointers.end());
    std::vector<DecodedMesh> meshes;
    for (const std::int32_t p : pointers) {
        if (meshes.size() == kMeshes) break;
        try {
            // A mesh that cannot be decoded is passed over; the others are still checked and
            // drawn.
            meshes.push_back(DecodeMesh(wad.MeshData, p));
        } catch (const PellomarError&) {
        }
    }

    const TexturePages pages(wad);
    // A negative size counts as 0, so that no texture can then be reported free of faults without
    // failing the check below.
    const auto size = std::uint64_t(wad.TextureSize > 0 ? wad.TextureSize : 0);
    Scene scene;
    for (const DecodedMesh& mesh : meshes) {
        // The scene keeps the mesh's address, so `meshes` must be complete before this loop;
        // growing it later could move the elements.
        scene.Meshes.push_back({&mesh, Transform{}, -1});
        for (const MeshPolygon& polygon : mesh.Polygons) {
            const PolygonTexture t = TextureOf(polygon, wad.Textures, pages);
            if (t.Fault != TextureFault::None) continue;
            const TextureEntry& r = t.Rectangle;
            // Index of the last byte of the rectangle's bottom right texel, at three bytes a
            // texel. A 16 by 16 rectangle at 0,0 on page 0 ends at (15 * kPageTexels + 15) * 3 +
            // 2. The 64-bit casts keep large page numbers from overflowing.
            const std::uint64_t last = ((std::uint64_t(t.Page) * kPageTexels + r.Y + r.Height - 1) * kPageTexels + r.X +
                                        r.Width - 1) * 3 + 2;
            Require(last < size, "a texture without a fault reaches past the bitmap");
            for (std::size_t i = 0; i < polygon.Corners; ++i) {
                const TexelPoint c = t.Corners[i];
                // The far corners lie at X + Width and Y + Height, one past the last texel,
                // whereas the byte check above uses the last texel itself.
                Require((c.U == r.X || c.U == r.X + r.Width) && (c.V == r.Y || c.V == r.Y + r.Height),
                        "a polygon corner off its rectangle's corners");
            }
        }
    }
    // Drawn with the textures (whatever the version), so that every polygon samples them.
    scene.Table = wad.Textures;
    scene.Pages = &pages;
    Renderer renderer;
    renderer.Render(scene, FrameScene(scene), RenderOptions{}, 96, 72);
    FreeWad(wad);
}

void FuzzObjectsRoundTrip(FuzzBytes input) {
    TWad wad;
    if (!TryLoad(wad, input)) return;
    wad.Version = kTexturedVersion;
    std::vector<ObjectRef> objects;
    for (std::int64_t m = 0; m < std::min<std::int64_t>(wad.MovableCount, kFuzzObjectsMoved); ++m)
        objects.push_back({ObjectKind::Movable, m});
    for (std::int64_t s = 0; s < std::min<std::int64_t>(wad.StaticMeshCount, kFuzzObjectsMoved); ++s)
        objects.push_back({ObjectKind::Static, s});
    MoveOptions replace;
    replace.Replace = true;
    for (const ObjectRef& object : objects) {
        MoveReport report;
        TWad extract;
        try {
            extract = ExtractObject(wad, object, report);
        } catch (const PellomarError&) {
            continue;
        }
        RequireInvariants(extract);
        Require(extract.MovableCount + extract.StaticMeshCount == 1, "an extract holds other than one object");
        TWad reloaded;
        MustLoad(reloaded, Saved(extract));

        TWad empty;
        empty.Loaded = true;
        empty.Version = kTexturedVersion;
        Require(TryMerge(empty, extract, MoveOptions{}), "an extract merged into an empty WAD was refused");
        TryMerge(wad, extract, replace);
    }
    // Its own extract replaces nothing now (left out as identical): a
    // changed copy makes the merge drop what the replaced object used.
    RequireChangedCopyReplacesOnlyItsObject(wad, objects);
}

namespace {

void RequireTurns(const MeshAngles& a) {
    for (double t : {a.X, a.Y, a.Z}) Require(t >= 0 && t < 1, "an angle outside [0, 1) turn");
}

// Whether keyframe `k` of animation `a` and every later one are sure to be
// refused: each starts no earlier than the one before, so once a keyframe's
// box and offset run past the end of Frames (or FrameOffset is below 0),
// theirs do too. Reading them would only throw again, which under the
// sanitizers costs more than posing a keyframe.
bool LaterKeyframesRefused(const RecordView& view, std::int32_t a, std::int32_t k) {
    const TWadAnimation& animation = view.Animations[std::size_t(a)];
    return animation.FrameOffset < 0 ||
           KeyframeStartWord(animation, k) + kFirstRotationWord > std::int64_t(view.Wad.Frames.size());
}

// Every keyframe of the movable's animations that the budget leaves, posed.
void PoseAnimations(const RecordView& view, const MovableRig& rig, std::int64_t& budget) {
    const auto meshes = static_cast<std::int64_t>(rig.Meshes.size());
    for (std::int32_t a = rig.Animations.First; a < rig.Animations.End && budget > 0; ++a) {
        std::int32_t count = 0;
        try {
            count = KeyframeCount(view, a);
        } catch (const PellomarError&) {
            continue;
        }
        std::optional<KeyframeValues> previous;
        for (std::int32_t k = 0; k < count && budget > 0; ++k, --budget) {
            std::optional<KeyframeValues> values;
            try {
                values = ReadKeyframe(view, a, k, meshes);
            } catch (const PellomarError&) {
                if (LaterKeyframesRefused(view, a, k)) break;
                previous.reset();
                continue;
            }
            Require(std::int64_t(values->Rotations.size()) == meshes, "a keyframe without a rotation for every mesh");
            for (const MeshAngles& angles : values->Rotations) RequireTurns(angles);
            const Pose pose = PoseRig(rig, *values);
            Require(pose.Meshes.size() == rig.Meshes.size(), "a pose without a transform for every mesh");
            if (previous) {
                const KeyframeValues between = Interpolate(*previous, *values, 0.5);
                for (const MeshAngles& angles : between.Rotations) RequireTurns(angles);
            }
            previous = std::move(values);
        }
    }
}

} // namespace

void FuzzPose(FuzzBytes input) {
    TWad wad;
    InitWad(wad);
    if (!TryLoad(wad, input)) return;
    const RepairedWad repaired(wad);
    RecordView view = repaired.View();
    const MovableAnimationTable animations(view.Wad); // every movable's rig is built
    view.AnimationTable = &animations;
    std::int64_t budget = kFuzzPoseKeyframeLimit;
    for (std::size_t m = 0; m < wad.Movables.size() && budget > 0; ++m) {
        MovableRig rig;
        try {
            rig = BuildRig(view, std::int64_t(m));
        } catch (const PellomarError&) {
            continue;
        }
        for (std::size_t i = 0; i < rig.Meshes.size(); ++i)
            Require(i == 0 ? rig.Meshes[i].Parent == -1 : rig.Meshes[i].Parent >= 0 && std::size_t(rig.Meshes[i].Parent) < i,
                    "a mesh hangs from no earlier mesh");
        Require(rig.Animations.First <= rig.Animations.End && rig.Animations.End <= std::int32_t(view.Animations.size()),
                "the movable's animations lie outside Animations");
        const RigMeshes meshes = DecodeRigMeshes(wad, rig);
        Require(meshes.Count() == rig.Meshes.size(), "decoded meshes do not match the rig");
        for (const DecodedMesh& mesh : meshes.Distinct)
            for (const MeshPolygon& polygon : mesh.Polygons)
                for (std::uint8_t c = 0; c < polygon.Corners; ++c)
                    Require(polygon.Vertices[c] < mesh.Vertices.size(), "a polygon names a vertex its mesh lacks");
        PoseAnimations(view, rig, budget);
        --budget; // a movable without keyframes still costs its rig
    }
}
