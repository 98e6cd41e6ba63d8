#include "ChangedCopyMerge.h"

#include "FuzzBodies.h"
#include "wad/ByteSink.h"
#include "wad/ByteSource.h"
#include "wad/PellomarError.h"
#include "wad/RecordInvariants.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using ObjectKey = std::pair<ObjectKind, std::int64_t>; // kind and ObjectId (IdObj)

void Require(bool holds, const char* property) {
    if (!holds) throw FuzzPropertyViolation(property);
}

Bytes Saved(const TWad& wad) {
    MemorySink sink;
    SaveWad(wad, sink);
    return sink.Bytes();
}

// Copies of the fields: the records are packed.
ObjectKey KeyOf(const TWad& wad, ObjectRef object) {
    if (object.Kind == ObjectKind::Movable)
        return {object.Kind, std::int64_t{wad.Movables[std::size_t(object.Index)].ObjectId}};
    return {object.Kind, std::int64_t{wad.StaticMeshes[std::size_t(object.Index)].IdObj}};
}

// The one object of `wad` with this key, if exactly one bears it.
std::optional<ObjectRef> OnlyObjectOf(const TWad& wad, const ObjectKey& key) {
    std::optional<ObjectRef> found;
    int count = 0;
    for (const ObjectRef& object : ObjectsOf(wad))
        if (KeyOf(wad, object) == key) {
            found = object;
            ++count;
        }
    if (count != 1) return std::nullopt;
    return found;
}

std::optional<Bytes> SavedExtract(const TWad& wad, ObjectRef object) {
    try {
        MoveReport ignored;
        return Saved(ExtractObject(wad, object, ignored));
    } catch (const PellomarError&) {
        return std::nullopt;
    }
}

// One word of what the extract holds changed, its animations as many.
bool Change(TWad& extract) {
    if (!extract.Frames.empty()) {
        std::uint16_t& word = extract.Frames[extract.Frames.size() / 2];
        word = std::uint16_t(word ^ 1);
    } else if (!extract.MeshTree.empty()) {
        std::int32_t& word = extract.MeshTree.back();
        word = word ^ 1;
    } else if (!extract.StaticMeshes.empty()) {
        extract.StaticMeshes[0].VX1 = std::int16_t(extract.StaticMeshes[0].VX1 ^ 1);
    } else {
        return false;
    }
    return true;
}

// Whether the object with `key` of the WAD saved as `saved` reads up to the
// end of a section (keyframes, a pose's rotation walk, a command run past
// it): its extract (`extract` there) changes when an item is appended to
// each, as a merge appends the copy's data, and the merge's result may
// change it too.
bool ReadsToTheEndOfASection(const Bytes& saved, const ObjectKey& key, const Bytes& extract) {
    TWad wad;
    MemorySource in(saved);
    if (!LoadWad(wad, in)) return false;
    wad.Frames.push_back(0);
    wad.FrameWordCount = std::int32_t(wad.Frames.size());
    wad.Commands.push_back(0);
    wad.CommandCount = std::int32_t(wad.Commands.size());
    wad.StateChanges.push_back({});
    wad.StateChangeCount = std::int32_t(wad.StateChanges.size());
    wad.Dispatches.push_back({});
    wad.DispatchCount = std::int32_t(wad.Dispatches.size());
    wad.MeshTree.insert(wad.MeshTree.end(), 4, 0);
    wad.MeshTreeCount = std::int32_t(wad.MeshTree.size());
    wad.MeshData.insert(wad.MeshData.end(), 4, 0);
    wad.MeshWordCount = std::int32_t(wad.MeshData.size() / 2);
    wad.MeshPointers.push_back(0);
    wad.MeshPointerCount = std::int32_t(wad.MeshPointers.size());
    const std::optional<ObjectRef> object = OnlyObjectOf(wad, key);
    return object && SavedExtract(wad, *object) != extract;
}

// Whether the object with `key` of the WAD saved as `saved` is a movable
// whose FrameOffset lies past the end of the keyframe words: its extract
// takes the words up to it once a merge's appended data reaches that far.
bool FrameOffsetPastTheKeyframes(const Bytes& saved, const ObjectKey& key) {
    TWad wad;
    MemorySource in(saved);
    if (!LoadWad(wad, in)) return false;
    const std::optional<ObjectRef> object = OnlyObjectOf(wad, key);
    if (!object || object->Kind != ObjectKind::Movable) return false;
    const std::uint32_t offset = wad.Movables[std::size_t(object->Index)].FrameOffset; // a copy: the field is packed
    return offset / 2 > wad.Frames.size();
}

// A twin of `object` added (its record under an id the WAD does not bear,
// a movable's without animations), for a WAD of no other object to watch:
// it shares every mesh, mesh-tree group, entry and page with `object`,
// which the replacement must therefore keep.
void AddTwin(TWad& wad, ObjectRef object) {
    std::int64_t highest = -1;
    for (const ObjectRef& other : ObjectsOf(wad))
        if (other.Kind == object.Kind) highest = std::max(highest, KeyOf(wad, other).second);
    if (object.Kind == ObjectKind::Movable) {
        if (highest >= std::int64_t{std::numeric_limits<std::uint32_t>::max()}) return;
        TWadMovable twin = wad.Movables[std::size_t(object.Index)];
        twin.ObjectId = std::uint32_t(highest + 1);
        twin.Animation = -1;
        wad.Movables.push_back(twin);
        wad.MovableCount = std::int32_t(wad.Movables.size());
    } else {
        if (highest >= std::int64_t{std::numeric_limits<std::int32_t>::max()}) return;
        TWadStaticMesh twin = wad.StaticMeshes[std::size_t(object.Index)];
        twin.IdObj = std::int32_t(highest + 1);
        wad.StaticMeshes.push_back(twin);
        wad.StaticMeshCount = std::int32_t(wad.StaticMeshes.size());
    }
}

} // namespace

void RequireChangedCopyReplacesOnlyItsObject(TWad& wad, std::span<const ObjectRef> objects) {
    for (const ObjectRef& object : objects) {
        std::optional<TWad> copy;
        try {
            MoveReport ignored;
            copy = ExtractObject(wad, object, ignored);
        } catch (const PellomarError&) {
            continue;
        }
        if (!Change(*copy)) continue;
        const ObjectKey replaced = KeyOf(wad, object);
        if (objects.size() == 1) AddTwin(wad, object); // `object` keeps its index: the twin's id is higher
        std::map<ObjectKey, Bytes> before;
        const std::vector<ObjectRef> all = ObjectsOf(wad);
        for (std::size_t i = 0; i < std::min<std::size_t>(all.size(), 2 * kFuzzObjectsMoved + 1); ++i) {
            const ObjectRef& other = all[i];
            const ObjectKey key = KeyOf(wad, other);
            if (key == replaced || !OnlyObjectOf(wad, key)) continue;
            if (std::optional<Bytes> bytes = SavedExtract(wad, other)) before.emplace(key, std::move(*bytes));
        }
        const Bytes original = Saved(wad);
        MoveOptions replace;
        replace.Replace = true;
        MoveReport report;
        try {
            MergeWad(wad, *copy, replace, report);
        } catch (const PellomarError&) {
            Require(Saved(wad) == original, "a refused merge changed the target");
            return;
        }
        if (const std::string broken = SectionOutOfStep(wad); !broken.empty())
            throw FuzzPropertyViolation("record out of step after a merge: " + broken);
        const Bytes merged = Saved(wad);
        {
            TWad reloaded;
            MemorySource in(merged);
            bool loaded = false;
            try {
                loaded = LoadWad(reloaded, in);
            } catch (const PellomarError&) {
            }
            Require(loaded, "a merge's result does not load again");
        }
        if (!report.TargetWarnings.empty()) return; // appended data is read by a target's object
        for (const auto& [key, bytes] : before) {
            const std::optional<ObjectRef> now = OnlyObjectOf(wad, key);
            Require(now.has_value(), "a merge lost an object it did not replace");
            Require(SavedExtract(wad, *now) == bytes || ReadsToTheEndOfASection(original, key, bytes) ||
                        FrameOffsetPastTheKeyframes(original, key),
                    "a merge changed an object it did not replace");
        }
        return; // one replacement per input
    }
}
