/*
 * Copies movables and static meshes from one WAD into another with all they refer to. ObjectMover
 * does the work for extracting, which moves one object into an empty WAD, and for merging, which
 * moves several into a copy of the target. Each Move appends meshes, textures and records at the
 * ends of their sections and re-bases the references; only animations and objects are put in
 * between existing ones. Finish then settles the counts. A merge finally drops what only replaced
 * objects used and swaps the copy in, so a refusal leaves the target as it was.
 */
#include "ObjectMove.h"

#include "AnimationShift.h"
#include "ObjectRuns.h"
#include "UnusedData.h"

#include "MeshPool.h"
#include "TexturePool.h"
#include "TextureWords.h"

#include "pose/MeshDecode.h"
#include "pose/MovableRig.h"
#include "wad/ByteSink.h"
#include "wad/CommandRuns.h"
#include "wad/Keyframes.h"
#include "wad/MovableAnimations.h"
#include "wad/ObjectReferences.h"
#include "wad/NumberText.h"
#include "wad/PellomarError.h"
#include "wad/SlotNames.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>

namespace {

constexpr std::int64_t k16 = 0xFFFF;
constexpr std::int64_t kMaxAnimation = 0x7FFF; // a movable's Animation is signed 16-bit
constexpr std::int64_t kGroupWords = 4;        // a mesh-tree group: flag, dx, dy, dz

// Refuses negative values as well as those past 65535, so a re-based index is reported instead of
// being cut to its low 16 bits.
std::uint16_t Checked16(std::int64_t value, const std::string& what) {
    if (value < 0 || value > k16)
        throw PellomarError(what + " would be " + Num(value) + ", more than its 16-bit field holds");
    return std::uint16_t(value);
}

template <class T>
void Append(std::vector<T>& to, const std::vector<T>& from, const Run& run) {
    // The run is half open: Lo 5 and Hi 8 append elements 5, 6 and 7, and an empty run appends
    // nothing.
    to.insert(to.end(), from.begin() + std::ptrdiff_t(run.Lo), from.begin() + std::ptrdiff_t(run.Hi));
}

// Source-to-destination maps that hold for one source within one call, so
// that what several of its objects share is copied once.
struct SourceMaps {
    // Both sides are byte offsets into MeshData, the source's and the destination's.
    std::unordered_map<std::int32_t, std::int32_t> MeshOffsets;
    // From the source's entry index to the destination's. An entry that both plain and mirrored
    // quads use is in both maps and may have two places, since a mirrored quad cannot name entry
    // 0.
    std::unordered_map<std::uint32_t, std::uint32_t> PlainEntries, MirroredEntries;
    std::unordered_map<std::uint16_t, std::uint16_t> Pages;
    // Summed over every object moved from this source, so meshes that overlap across objects draw
    // on one budget.
    std::uint64_t DecodedBytes = 0;
    // The rotation walks left for this source's movables (RotationWalkBudget).
    std::optional<std::int64_t> WalkBudget;
};

// Holds one destination while objects are moved into it: call Move for each object, then Finish
// once. A Move that throws may already have changed the destination, so callers hand in a WAD they
// can throw away.
class ObjectMover {
public:
    // `sourceAnimations`: the source's MovableAnimationTable, when the
    // caller moves many of its movables.
    ObjectMover(TWad& dest, const MoveOptions& options, MoveReport& report,
                const MovableAnimationTable* sourceAnimations = nullptr)
        : dest_(dest), options_(options), report_(report), sourceAnimations_(sourceAnimations), textures_(dest),
          meshes_(dest), destWalkBudget_(RotationWalkBudget(dest)) {}

    void Move(const TWad& source, ObjectRef object) {
        // Also serves as the prefix of the warnings MoveMovable adds.
        const std::string who = ObjectName(source, object);
        try {
            if (object.Kind == ObjectKind::Movable) MoveMovable(source, object.Index, who);
            else MoveStatic(source, object.Index);
        } catch (const PellomarError& e) {
            // The helpers' messages say "its meshes" or name the movable in short; ObjectReason
            // puts the full name in front without repeating it.
            throw PellomarError(ObjectReason(source, object, e.what()));
        }
    }

    // What the objects replaced so far reached, in the destination's places
    // (which a move only appends to until the end).
    const LeftBehind& Left() const { return left_; }

    // Brings the count fields in line with the vectors, which the moves have grown. Until this has
    // run, the destination's counts do not describe its contents.
    void Finish() {
        textures_.Finish();
        dest_.MeshPointerCount = std::int32_t(dest_.MeshPointers.size());
        dest_.MeshWordCount = std::int32_t(dest_.MeshData.size() / 2);
        dest_.AnimationCount = std::int32_t(dest_.Animations.size());
        dest_.StateChangeCount = std::int32_t(dest_.StateChanges.size());
        dest_.DispatchCount = std::int32_t(dest_.Dispatches.size());
        dest_.CommandCount = std::int32_t(dest_.Commands.size());
        dest_.MeshTreeCount = std::int32_t(dest_.MeshTree.size());
        dest_.FrameWordCount = std::int32_t(dest_.Frames.size());
        dest_.MovableCount = std::int32_t(dest_.Movables.size());
        dest_.StaticMeshCount = std::int32_t(dest_.StaticMeshes.size());
    }

private:
    // The key is the source's address, so a source must stay in place and unchanged between moves.
    // The reference returned stays valid when other sources are added, as a std::map does not move
    // its elements.
    SourceMaps& MapsOf(const TWad& source) { return maps_[&source]; }

    // The destination offsets of the meshes that these mesh pointers of the
    // source start, copied once each with their texture words re-indexed.
    std::vector<std::int32_t> CopyMeshes(const TWad& source, std::int64_t first, std::int64_t count) {
        // Works in three passes: decode the meshes not copied before, give their texture entries a
        // place, then write the new texture words into a copy of the bytes and hand that to the
        // mesh pool.
        SourceMaps& maps = MapsOf(source);
        const std::span<const std::uint8_t> data(source.MeshData);
        // Decode the meshes not yet copied, once each.
        std::map<std::int32_t, DecodedMesh> fresh;
        for (std::int64_t i = first; i < first + count; ++i) {
            const std::int32_t offset = source.MeshPointers[std::size_t(i)];
            // Several pointers may start the same mesh, within one object or across objects; it is
            // decoded and copied for the first one only.
            if (maps.MeshOffsets.count(offset) || fresh.count(offset)) continue;
            // Tested before each decode, so the mesh that crosses the limit is still read and the
            // next new one is refused.
            if (maps.DecodedBytes > kDecodeBudgetFactor * data.size() + 4096)
                throw PellomarError("its meshes overlap: decoding them has read more than " +
                                    Num(std::int64_t(kDecodeBudgetFactor)) + " times MeshData");
            try {
                DecodedMesh mesh = DecodeMesh(data, offset);
                maps.DecodedBytes += mesh.End - std::uint64_t(offset);
                fresh.emplace(offset, std::move(mesh));
            } catch (const PellomarError& e) {
                throw PellomarError("mesh pointer " + Num(i) + " (offset " + Num(offset) + ") does not decode: " + e.what());
            }
        }
        // Must come before the loop below, which looks up each polygon's entry with at() and
        // counts on finding it.
        MapEntries(source, fresh);
        for (auto& [offset, mesh] : fresh) {
            const std::size_t end = std::size_t(mesh.End);
            std::vector<std::uint8_t> bytes(data.begin() + offset, data.begin() + std::ptrdiff_t(end));
            // Pads with zeros to the next multiple of four, which the mesh pool asks for: 13 bytes
            // become 16, and 16 stay 16.
            bytes.resize((bytes.size() + 3) & ~std::size_t{3}, 0);
            for (const MeshPolygon& polygon : mesh.Polygons) {
                const PolygonTextureUse use = TextureUseOf(polygon);
                const std::uint32_t entry = (use.MirroredQuad ? maps.MirroredEntries : maps.PlainEntries).at(use.Entry);
                // Gives nothing when the new entry does not fit in the texture word of this kind
                // of polygon. This is where a destination with too many entries is noticed.
                const std::optional<std::uint16_t> word = RenumberTextureWord(polygon.Texture, polygon.Corners, std::int32_t(entry));
                if (!word)
                    throw PellomarError(std::string(use.Triangle ? "a triangle" : "a quad") + " of the mesh at offset " +
                                        Num(offset) + " would name texture entry " + Num(entry) + ", but " +
                                        (use.Triangle ? "a triangle names entries below 4096"
                                                      : use.MirroredQuad ? "a mirrored quad names entries 1 to 32768"
                                                                         : "a quad names entries below 32768"));
                // TextureAt counts from the start of MeshData, but the copy starts at the mesh. A
                // word at 1040 in a mesh at 1000 is at byte 40 of the copy, low byte first.
                const std::size_t at = std::size_t(polygon.TextureAt) - std::size_t(offset);
                bytes[at] = std::uint8_t(*word & 0xFF);
                bytes[at + 1] = std::uint8_t(*word >> 8);
            }
            // The pool compares bytes after the texture words were renumbered. A mesh the
            // destination already holds in that form gives back its existing offset, and nothing
            // is appended.
            maps.MeshOffsets.emplace(offset, meshes_.Mesh(bytes));
        }
        std::vector<std::int32_t> out;
        out.reserve(std::size_t(count));
        // One offset for each pointer, in pointer order and with repeats kept, because the caller
        // appends them as the object's own consecutive mesh pointers.
        for (std::int64_t i = first; i < first + count; ++i)
            out.push_back(maps.MeshOffsets.at(source.MeshPointers[std::size_t(i)]));
        return out;
    }

    // Gives every texture entry that these meshes' polygons name its place
    // in the destination, with its page: entries of triangles first, since a
    // triangle reaches only the first 4096, then those of plain quads, then
    // those of mirrored quads (which never take entry 0).
    void MapEntries(const TWad& source, const std::map<std::int32_t, DecodedMesh>& meshes) {
        SourceMaps& maps = MapsOf(source);
        // Used as ordered sets; the mapped 1 has no meaning. The order makes the places given in
        // the destination depend on the source's entry numbers and not on the order of polygons.
        std::map<std::uint32_t, int> triangles, quads, mirrored; // ordered by the source's entry index
        for (const auto& [offset, mesh] : meshes)
            for (const MeshPolygon& polygon : mesh.Polygons) {
                const PolygonTextureUse use = TextureUseOf(polygon);
                // All polygons are checked here before the first entry is placed, so a bad index
                // is refused before these meshes add any texture.
                if (use.Entry >= source.Textures.size())
                    throw PellomarError("a polygon of the mesh at offset " + Num(offset) + " names texture entry " +
                                        Num(use.Entry) + ", past the table of " + Num(std::int64_t(source.Textures.size())));
                (use.Triangle ? triangles : use.MirroredQuad ? mirrored : quads)[use.Entry] = 1;
            }
        const auto place = [&](const std::map<std::uint32_t, int>& uses, bool mirror) {
            auto& into = mirror ? maps.MirroredEntries : maps.PlainEntries;
            for (const auto& [entry, unused] : uses) {
                // Skips what an earlier object placed, and also an entry that triangles and plain
                // quads share: the triangle pass has placed it low enough for both.
                if (into.count(entry)) continue;
                TWadTexture copy = source.Textures[entry];
                // The page number is changed first, so that the pool gets the entry as the
                // destination will hold it. Pages have other numbers there.
                SetEntryPage(copy, PageOf(source, ReadTextureEntry(source.Textures[entry]).Page, entry));
                into.emplace(entry, textures_.Entry(copy, mirror));
            }
        };
        // The order matters. If quads went first they could fill the low entries, and a triangle's
        // entry could then land at 4096 or above, where its texture word cannot name it.
        place(triangles, false);
        place(quads, false);
        place(mirrored, true);
    }

    std::uint16_t PageOf(const TWad& source, std::uint16_t page, std::uint32_t entry) {
        SourceMaps& maps = MapsOf(source);
        if (const auto known = maps.Pages.find(page); known != maps.Pages.end()) return known->second;
        const std::int64_t at = std::int64_t{page} * kTexturePageBytes;
        // Without a bitmap the size counts as 0, so each page is refused.
        const std::int64_t size = source.TextureBitmap ? source.TextureSize : 0;
        if (at >= size)
            throw PellomarError("texture entry " + Num(entry) + " lies on page " + Num(page) + ", past the " +
                                Num(size / kTexturePageBytes) + " whole pages of the bitmap");
        // The last page may be cut short by the end of the bitmap. With one and a half pages, page
        // 1 is passed with half a page of bytes, while page 2 starts past the end and is refused
        // above.
        const std::size_t length = std::size_t(std::min<std::int64_t>(kTexturePageBytes, size - at));
        const std::uint16_t into = textures_.Page(std::span(source.TextureBitmap.get() + at, length));
        maps.Pages.emplace(page, into);
        return into;
    }

    // The target's object with this id, or nothing; with one and no leave to
    // replace it, the move is refused.
    template <class Records, class IdOf>
    std::optional<std::size_t> Existing(const Records& records, IdOf id, std::int64_t wanted, const char* kind,
                                        const char* field) {
        // The first record with the id counts. If the target holds several, the later ones are
        // left as they are.
        for (std::size_t i = 0; i < records.size(); ++i)
            if (std::int64_t(id(records[i])) == wanted) {
                if (!options_.Replace)
                    throw PellomarError("the target already holds a " + std::string(kind) + " with " + field + " " +
                                        Num(wanted) + " (" + kind + " " + Num(std::int64_t(i)) + ")" +
                                        (options_.ReplaceHint.empty() ? "" : "; " + options_.ReplaceHint));
                return i;
            }
        return std::nullopt;
    }

    void MoveStatic(const TWad& source, std::int64_t s) {
        const TWadStaticMesh& original = source.StaticMeshes[std::size_t(s)];
        // Checked before original.Mesh is used to find the mesh pointer. The first two characters
        // of Reason are left out, as the catch in Move puts the object's name in front.
        if (const auto fault = StaticMeshFault(source, s)) throw PellomarError(fault->Reason.substr(2));
        const std::optional<std::size_t> replaced =
            Existing(dest_.StaticMeshes, [](const TWadStaticMesh& m) { return m.IdObj; }, original.IdObj, "static mesh",
                     "IdObj");
        TWadStaticMesh moved = original;
        // The index that the pointer pushed below will get: with 10 pointers in the destination,
        // Mesh becomes 10. CopyMeshes in between adds to MeshData but not to MeshPointers, so the
        // number still holds.
        moved.Mesh = Checked16(std::int64_t(dest_.MeshPointers.size()), "its Mesh");
        const std::vector<std::int32_t> offsets = CopyMeshes(source, original.Mesh, 1);
        dest_.MeshPointers.push_back(offsets[0]);
        if (replaced) {
            // Has to note what the old record reached before the next line overwrites it.
            AddStaticData(left_, dest_, std::int64_t(*replaced));
            dest_.StaticMeshes[*replaced] = moved;
            return;
        }
        // A new static mesh goes before the first one with a larger IdObj: 7 lands between 5 and
        // 9. With none larger it goes to the end.
        const auto at = std::find_if(dest_.StaticMeshes.begin(), dest_.StaticMeshes.end(),
                                     [&](const TWadStaticMesh& m) { return m.IdObj > moved.IdObj; });
        dest_.StaticMeshes.insert(at, moved);
    }

    // Which of the destination's dispatches the state changes of animations
    // [first, end) reach (`inside`), or of every other animation: marked
    // run by run, linear in the records.
    std::vector<bool> DispatchesOf(std::int64_t first, std::int64_t end, bool inside) const {
        const std::int64_t states = std::int64_t(dest_.StateChanges.size());
        const std::int64_t dispatches = std::int64_t(dest_.Dispatches.size());
        // Each run adds 1 where it starts and takes 1 away where it ends, and a running sum above
        // 0 means "covered". Runs [2, 5) and [4, 6) give the sums 1, 1, 2, 1 at 2 to 5 and 0 at 6.
        // The extra last element takes the end mark of a run that reaches the end of the section.
        std::vector<std::int64_t> stateMarks(std::size_t(states) + 1, 0), dispatchMarks(std::size_t(dispatches) + 1, 0);
        for (std::int64_t a = 0; a < std::int64_t(dest_.Animations.size()); ++a) {
            if ((a >= first && a < end) != inside) continue;
            const TWadAnimation& animation = dest_.Animations[std::size_t(a)];
            // Runs that reach past the section are cut at its end instead of refused, since the
            // target's records may be damaged.
            const std::int64_t lo = std::min<std::int64_t>(animation.StateChange, states);
            const std::int64_t hi = std::min<std::int64_t>(std::int64_t{animation.StateChange} + animation.NumStateChanges, states);
            if (lo < hi) ++stateMarks[std::size_t(lo)], --stateMarks[std::size_t(hi)];
        }
        std::int64_t open = 0;
        for (std::int64_t k = 0; k < states; ++k) {
            open += stateMarks[std::size_t(k)];
            // A state change that none of the chosen animations reaches passes no dispatches on.
            if (open == 0) continue;
            const TWadStateChange& change = dest_.StateChanges[std::size_t(k)];
            const std::int64_t lo = std::min<std::int64_t>(change.AnimDispatch, dispatches);
            const std::int64_t hi = std::min<std::int64_t>(std::int64_t{change.AnimDispatch} + change.NumAnimDispatch, dispatches);
            if (lo < hi) ++dispatchMarks[std::size_t(lo)], --dispatchMarks[std::size_t(hi)];
        }
        std::vector<bool> reached(std::size_t(dispatches), false);
        open = 0;
        // The assignment inside the comparison carries the running sum forward from one dispatch
        // to the next.
        for (std::int64_t d = 0; d < dispatches; ++d) reached[std::size_t(d)] = (open += dispatchMarks[std::size_t(d)]) > 0;
        return reached;
    }

    // First reads the source's runs, then decides where the movable and its animations go,
    // re-targets the destination's own references, appends the re-based records, and last splices
    // in the animations and the movable list. Refusals can come as late as copying the meshes,
    // when the destination has already been changed. `who` is used for warnings only.
    void MoveMovable(const TWad& source, std::int64_t m, const std::string& who) {
        RecordView view(source);
        view.AnimationTable = sourceAnimations_;
        const MovableRig rig = BuildRig(view, m);
        const TWadMovable& original = source.Movables[std::size_t(m)];
        const AnimationRange range = rig.Animations;
        const std::span<const TWadAnimation> animations(source.Animations.data() + range.First,
                                                        std::size_t(range.Count()));
        const std::int64_t meshCount = original.NumMeshes;

        // The runs of every section that the movable's animations reach.
        const std::vector<CommandRun> commandRuns = WalkCommandRuns(source.Commands, animations);
        // Held by reference in the source's maps: the first movable sets it, and later ones go on
        // with what is left.
        std::optional<std::int64_t>& walkBudget = MapsOf(source).WalkBudget;
        if (!walkBudget) walkBudget = RotationWalkBudget(source);
        const AnimationDataRuns runs = RunsOfAnimations(source, animations, commandRuns, range.First, meshCount,
                                                        std::uint32_t{original.FrameOffset}, RunFaults::Refused,
                                                        *walkBudget);
        const Run &states = runs.StateChanges, &dispatches = runs.Dispatches, &commands = runs.Commands,
                  &frames = runs.Frames;

        // Foreign references: reported, and kept at the same distance.
        const auto foreign = [&](std::uint16_t next, const std::string& holder) {
            if (!range.Contains(next))
                report_.Warnings.push_back(who + ": " + holder + " has NextAnimation " + Num(next) +
                                           ", outside the movable's animations " + Num(range.First) + " to " +
                                           Num(range.End - 1) + "; kept at the same distance from its first animation");
        };
        for (std::size_t i = 0; i < animations.size(); ++i)
            foreign(animations[i].NextAnimation, "animation " + Num(range.First + std::int64_t(i)));
        for (std::int64_t d = dispatches.Lo; d < dispatches.Hi; ++d)
            foreign(source.Dispatches[std::size_t(d)].NextAnimation, "dispatch " + Num(d));

        const std::optional<std::size_t> replaced =
            Existing(dest_.Movables, [](const TWadMovable& v) { return v.ObjectId; }, original.ObjectId, "movable",
                     "ObjectId");

        // Where the movable and its animations go.
        AnimationShift shift;
        // Describes the change to the animation table. With 100 animations, 20 to 24 removed and 8
        // inserted at 20, there will be 103, and the old animation 30 becomes 30 - 5 + 8 = 33.
        shift.OldCount = std::int64_t(dest_.Animations.size());
        if (replaced) {
            AnimationRange old;
            // The replaced movable's range must be known exactly, since it is cut out below. If it
            // cannot be told, the message says that the trouble lies in the target.
            try {
                old = MovableAnimations(dest_, std::int64_t(*replaced));
            } catch (const PellomarError& e) {
                throw PellomarError("it would replace the target's " + std::string(e.what()));
            }
            shift.RemovedFirst = old.First;
            shift.RemovedEnd = old.End;
            // Reads the old records, so it has to run while they are still in their places.
            AddMovableData(left_, dest_, std::int64_t(*replaced), old, destWalkBudget_);
        }
        shift.Inserted = range.Count();
        // A working list without the replaced movable. dest_.Movables keeps its old contents until
        // the list is moved in at the end, so indices such as `position` refer to this list and
        // not to that one.
        std::vector<TWadMovable> movables = dest_.Movables;
        if (replaced) movables.erase(movables.begin() + std::ptrdiff_t(*replaced));
        // A replacement takes the replaced movable's place: in a target whose
        // movables are out of ObjectId order, placing it by ObjectId would
        // move it past others and cut their animation ranges.
        const std::size_t position =
            replaced ? *replaced
                     : std::size_t(std::find_if(movables.begin(), movables.end(),
                                                [&](const TWadMovable& v) { return v.ObjectId > original.ObjectId; }) -
                                   movables.begin());
        // Counted after the removal. This is the end of the table, used when no later movable has
        // animations: 100 animations with 5 removed give 95.
        shift.Place = shift.OldCount - (shift.RemovedEnd - shift.RemovedFirst);
        // A later movable with a negative Animation (-1, or damaged) has no
        // animations to go before.
        for (std::size_t i = position; i < movables.size(); ++i)
            if (movables[i].Animation >= 0) {
                // The new animations go right before those of the next movable that has some, so
                // animations follow the order of the movables. The minimum keeps a damaged start
                // index from pointing past the table.
                shift.Place = std::min(shift.AfterRemoval(movables[i].Animation), shift.Place);
                break;
            }
        // A replacement's animations go exactly where the old ones were, whatever the search above
        // found. That search decides only when the replaced movable had no animations.
        if (replaced && shift.RemovedEnd > shift.RemovedFirst) shift.Place = shift.RemovedFirst;

        // The target's own references, as they read after the change.
        const auto retarget = [&](std::uint16_t& next, const std::string& holder) {
            // References into the replaced range keep their position in it. With 20 to 24 replaced
            // by 3 animations, one to 22 (position 2) still has a counterpart, while one to 23
            // (position 3) has none and is warned about.
            if (shift.IntoRemoved(next) && next - shift.RemovedFirst >= shift.Inserted)
                report_.TargetWarnings.push_back(holder + " named animation " + Num(next) +
                                           " of the replaced movable, which the replacement does not have; it now names "
                                           "the replacement's first animation");
            next = Checked16(shift.Map(next), holder + "'s NextAnimation");
        };
        // The removed animations are skipped: they are erased below, and warnings about them would
        // mean nothing to the user.
        for (std::size_t a = 0; a < dest_.Animations.size(); ++a)
            if (!shift.IntoRemoved(std::int64_t(a))) retarget(dest_.Animations[a].NextAnimation, "animation " + Num(std::int64_t(a)));
        // The replaced movable's own dispatches go unused (and are dropped);
        // one that another animation also reaches stays and is re-targeted.
        const std::vector<bool> ownDispatches = DispatchesOf(shift.RemovedFirst, shift.RemovedEnd, true);
        const std::vector<bool> othersDispatches = DispatchesOf(shift.RemovedFirst, shift.RemovedEnd, false);
        // A dispatch that no animation reaches is re-targeted too, so that it goes on naming the
        // same animation.
        for (std::size_t d = 0; d < dest_.Dispatches.size(); ++d)
            if (!ownDispatches[d] || othersDispatches[d])
                retarget(dest_.Dispatches[d].NextAnimation, "dispatch " + Num(std::int64_t(d)));
        for (std::size_t i = 0; i < movables.size(); ++i) {
            if (movables[i].Animation < 0) continue;
            // The second argument tells the shift whether this movable stands behind the place of
            // the new one in the list.
            const std::int64_t moved = shift.Map(movables[i].Animation, i >= position);
            if (moved > kMaxAnimation)
                throw PellomarError("the target's movable with ObjectId " + Num(movables[i].ObjectId) +
                                    " would start at animation " + Num(moved) + ", past Animation's limit of 32767");
            movables[i].Animation = std::int16_t(moved);
        }

        // The object's records, re-based onto the ends of the sections.
        const std::int64_t stateBase = std::int64_t(dest_.StateChanges.size());
        const std::int64_t dispatchBase = std::int64_t(dest_.Dispatches.size());
        const std::int64_t commandBase = std::int64_t(dest_.Commands.size());
        const std::int64_t frameBase = std::int64_t(dest_.Frames.size());
        const auto frameOffset = [&](std::int64_t bytes, std::int64_t limit, const std::string& what) {
            // FrameOffset counts bytes while the runs count 16-bit words, hence the factor 2. With
            // frameBase 1000 and Lo 200, byte offset 460 (word 230) becomes 460 + 2 * 800 = 2060,
            // which is word 1030.
            const std::int64_t moved = bytes + 2 * (frameBase - frames.Lo);
            if (moved > limit) throw PellomarError(what + " would be " + Num(moved) + ", more than its field holds");
            return moved;
        };
        const auto nextAnimation = [&](std::uint16_t next, const std::string& what) {
            // A foreign reference may come out below 0 or past 65535, so it wraps to 16 bits
            // instead of being refused: 3 with First 10 and Place 2 gives -5, stored as 65531.
            if (!range.Contains(next)) return std::uint16_t((next - range.First + shift.Place) & k16);
            return Checked16(next - range.First + shift.Place, what + "'s NextAnimation");
        };

        std::vector<TWadAnimation> moved(animations.begin(), animations.end());
        // The animations are changed in a separate copy and inserted at the very end, since
        // putting them into the table now would move the indices that the steps in between use.
        for (std::size_t i = 0; i < moved.size(); ++i) {
            TWadAnimation& a = moved[i];
            const std::string name = "animation " + Num(range.First + std::int64_t(i));
            a.StateChange = Checked16(states.Rebased(a.StateChange, stateBase), name + "'s StateChange");
            a.AnimCom = Checked16(commands.Rebased(a.AnimCom, commandBase), name + "'s AnimCom");
            a.FrameOffset = std::int32_t(
                frameOffset(a.FrameOffset, std::numeric_limits<std::int32_t>::max(), name + "'s FrameOffset"));
            a.NextAnimation = nextAnimation(a.NextAnimation, name);
        }
        for (std::int64_t k = states.Lo; k < states.Hi; ++k) {
            TWadStateChange change = source.StateChanges[std::size_t(k)];
            // State changes hold an index into Dispatches, so they are re-based with the dispatch
            // run and its base, not with their own.
            change.AnimDispatch =
                Checked16(dispatches.Rebased(change.AnimDispatch, dispatchBase), "state change " + Num(k) + "'s AnimDispatch");
            dest_.StateChanges.push_back(change);
        }
        for (std::int64_t d = dispatches.Lo; d < dispatches.Hi; ++d) {
            TWadDispatch dispatch = source.Dispatches[std::size_t(d)];
            dispatch.NextAnimation = nextAnimation(dispatch.NextAnimation, "dispatch " + Num(d));
            dest_.Dispatches.push_back(dispatch);
        }
        // Commands and frames are copied word for word: only the AnimCom and FrameOffset that lead
        // to them needed new values.
        Append(dest_.Commands, source.Commands, commands);
        Append(dest_.Frames, source.Frames, frames);

        TWadMovable movable = original;
        // StartMesh and MeshTree are the present sizes of their sections, where the pointers and
        // groups appended below will begin. Both have to be read before those inserts.
        movable.StartMesh = Checked16(std::int64_t(dest_.MeshPointers.size()), "its StartMesh");
        movable.MeshTree = std::uint32_t(dest_.MeshTree.size());
        // Without animations the movable's FrameOffset names no keyframe: it
        // holds the end of the frame data, as it does in stock WADs.
        movable.FrameOffset = animations.empty() ? FrameOffsetWithoutAnimations(frameBase)
                                                 : std::uint32_t(frameOffset(original.FrameOffset,
                                                                             std::numeric_limits<std::uint32_t>::max(),
                                                                             "its FrameOffset"));
        // A negative Animation stays as it was copied, since it names no animation to re-base.
        if (original.Animation >= 0) {
            // Keeps the movable's position within its own range: an Animation equal to range.First
            // becomes Place itself.
            const std::int64_t first = shift.Place + (original.Animation - range.First);
            if (first > kMaxAnimation)
                throw PellomarError("its Animation would be " + Num(first) + ", past the limit of 32767");
            movable.Animation = std::int16_t(first);
        }
        const std::vector<std::int32_t> offsets = CopyMeshes(source, original.StartMesh, meshCount);
        dest_.MeshPointers.insert(dest_.MeshPointers.end(), offsets.begin(), offsets.end());
        const auto groups = source.MeshTree.begin() + std::ptrdiff_t(original.MeshTree);
        // Each mesh but the first has a group, so a movable of 15 meshes takes 14 groups, or 56
        // words.
        dest_.MeshTree.insert(dest_.MeshTree.end(), groups, groups + std::ptrdiff_t(kGroupWords * (meshCount - 1)));

        // The old animations must go before the new ones are inserted, because Place was counted
        // as if they were already gone.
        if (replaced)
            dest_.Animations.erase(dest_.Animations.begin() + std::ptrdiff_t(shift.RemovedFirst),
                                   dest_.Animations.begin() + std::ptrdiff_t(shift.RemovedEnd));
        dest_.Animations.insert(dest_.Animations.begin() + std::ptrdiff_t(shift.Place), moved.begin(), moved.end());
        movables.insert(movables.begin() + std::ptrdiff_t(position), movable);
        // From here on dest_.Movables has the shifted Animation numbers that match the table
        // spliced just above.
        dest_.Movables = std::move(movables);
    }

    TWad& dest_;
    const MoveOptions& options_;
    MoveReport& report_;
    const MovableAnimationTable* sourceAnimations_;
    TexturePool textures_;
    MeshPool meshes_;
    // Kept across moves, so that objects of one source share the meshes, entries and pages already
    // copied.
    std::map<const TWad*, SourceMaps> maps_;
    // Collected by the moves, and used only after the last one, when MergeObjects drops the data.
    LeftBehind left_;
    std::int64_t destWalkBudget_; // for the walks of the replaced movables' data
};

// Texture words are rewritten during a move, which needs their layout to be known for both WADs.
// `which` only names the WAD in the message.
void RequireVersion(const TWad& wad, const char* which) {
    if (!HasTextureFacts(wad))
        throw PellomarError(std::string(which) + " is version " + Num(wad.Version) + "; objects are moved only between "
                            "version 129 WADs, the version whose texture words are known");
}

void RequireObject(const TWad& wad, ObjectRef object) {
    const bool movable = object.Kind == ObjectKind::Movable;
    const std::int64_t count = std::int64_t(movable ? wad.Movables.size() : wad.StaticMeshes.size());
    if (object.Index < 0 || object.Index >= count)
        throw PellomarError(std::string(movable ? "movable " : "static mesh ") + Num(object.Index) +
                            " does not exist: the WAD has " + Num(count) + (movable ? " movables" : " static meshes"));
}

// An animation of one of the target's movables whose whole keyframes end
// past the end of Frames (the words a rebuild fills with 0): by its movable's
// ObjectId and its place among that movable's animations, which a merge keeps.
struct KeyframesPastTheEnd {
    std::uint32_t ObjectId;
    std::int64_t Place;
};

// Compares in words. With 1000 words of Frames, byte offset 1960 is word 980, and 3 keyframes of
// 10 words end at 1010, so the answer is true. An animation without a defined frame count or
// without keyframes, or with a negative offset, gives false.
bool EndsPastFrames(const TWad& wad, const TWadAnimation& a) {
    const std::int64_t count = FrameCountDefined(a) ? CopiedKeyframeCount(a) : 0;
    return count > 0 && a.FrameOffset >= 0 &&
           a.FrameOffset / 2 + count * std::int64_t{a.FrameSize} > std::int64_t(wad.Frames.size());
}

// To be called on the target before a merge; afterwards Frames has grown and the same animations
// may seem to be in order. The place within the movable is noted because absolute animation
// numbers shift.
std::vector<KeyframesPastTheEnd> AnimationsPastTheEnd(const TWad& wad) {
    std::vector<KeyframesPastTheEnd> out;
    const MovableAnimationTable ranges(wad);
    for (std::size_t m = 0; m < wad.Movables.size(); ++m) {
        AnimationRange range;
        try {
            range = ranges.Of(std::int64_t(m));
        } catch (const PellomarError&) {
            continue; // a range that cannot be told names no animation to warn about
        }
        // The second bound cuts a range that reaches past the animation table.
        for (std::int64_t a = range.First; a < range.End && a < std::int64_t(wad.Animations.size()); ++a)
            if (EndsPastFrames(wad, wad.Animations[std::size_t(a)]))
                out.push_back({wad.Movables[m].ObjectId, a - range.First});
    }
    return out;
}

// The warnings for the animations of `before` whose keyframes ran past the
// end of Frames and that, in `after`, read the frame data a merge appended
// there instead: once per movable, naming its animations.
void WarnOfNewlyReadableKeyframes(const TWad& before, const TWad& after, const std::vector<KeyframesPastTheEnd>& past,
                                  std::span<const std::uint32_t> moved, std::vector<std::string>& warnings) {
    std::map<std::size_t, std::vector<std::int64_t>> readable; // by movable of `after`
    const MovableAnimationTable ranges(after);
    std::unordered_map<std::uint32_t, std::size_t> firstWithId; // the first movable of `after` with each ObjectId
    // Runs from the last movable to the first, so that the lowest index is written last and stays
    // when several share an ObjectId. The test before the decrement lets the unsigned counter stop
    // at 0.
    for (std::size_t m = after.Movables.size(); m-- > 0;) {
        const std::uint32_t id = after.Movables[m].ObjectId; // a copy: the field is packed
        firstWithId[id] = m;
    }
    for (const KeyframesPastTheEnd& p : past) {
        if (std::find(moved.begin(), moved.end(), p.ObjectId) != moved.end()) continue; // replaced
        const auto found = firstWithId.find(p.ObjectId);
        // A movable that is no longer in the result has no animation to warn about.
        if (found == firstWithId.end()) continue;
        const std::size_t m = found->second;
        AnimationRange range;
        try {
            range = ranges.Of(std::int64_t(m));
        } catch (const PellomarError&) {
            continue;
        }
        // Finds the same animation again in the merged WAD: the movable's new first animation plus
        // the noted place.
        const std::int64_t a = range.First + p.Place;
        // An animation that still ends past Frames after the merge gets no warning.
        if (a < range.End && a < std::int64_t(after.Animations.size()) &&
            !EndsPastFrames(after, after.Animations[std::size_t(a)]))
            readable[m].push_back(a);
    }
    for (const auto& [m, animations] : readable) {
        // The count is added only when the list has gaps. Animations 4, 5 and 6 read "4 to 6",
        // while 4, 5 and 9 read "4 to 9 (3 of them)", because 9 - 4 + 1 is 6 and not 3.
        const std::string which = animations.size() == 1 ? "animation " + Num(animations.front())
                                  : "animations " + Num(animations.front()) + " to " + Num(animations.back()) +
                                        (animations.back() - animations.front() + 1 == std::int64_t(animations.size())
                                             ? ""
                                             : " (" + Num(std::int64_t(animations.size())) + " of them)");
        warnings.push_back(ObjectName(after, {ObjectKind::Movable, std::int64_t(m)}) + ": " + which + " read" +
                           (animations.size() == 1 ? "s" : "") + " keyframes past the end of the frame data (" +
                           Num(std::int64_t(before.Frames.size())) + " words before the merge); " +
                           (animations.size() == 1 ? "it now reads" : "they now read") +
                           " the frame data merged after it instead of nothing");
    }
}

// True when `object` of `source` would replace an object of `target` that
// holds exactly the same (their extracts are byte for byte the same): the
// replacement would change nothing that either object reads, and appending
// its data again would only leave the old copy unused in the file.
bool ReplacesAnIdenticalObject(const TWad& target, const TWad& source, ObjectRef object) {
    std::vector<ObjectRef> replaced;
    const ObjectRef one[] = {object};
    replaced = ObjectsReplaced(target, source, one);
    // With no object to replace there is nothing to compare, and with several of the same id there
    // is no single counterpart; the ordinary move deals with both.
    if (replaced.size() != 1) return false;
    try {
        MoveReport ignored;
        MemorySink theirs, ours;
        // Extracting puts each object alone into an empty WAD, which takes away differences in
        // where its data lay. The bytes can then be compared directly. Warnings from these trial
        // extracts are thrown away.
        SaveWad(ExtractObject(target, replaced.front(), ignored), theirs);
        SaveWad(ExtractObject(source, object, ignored), ours);
        return theirs.Bytes() == ours.Bytes();
    } catch (const PellomarError&) {
        return false; // the move itself says what is wrong
    }
}

} // namespace

// Makes a reason start with the object's full name exactly once. For a movable 8 called LARA_SKIN,
// "movable 8 has ..." becomes "movable 8 (ObjectId 8, LARA_SKIN) has ...", and a reason without a
// name gets the full one and a colon in front.
std::string ObjectReason(const TWad& wad, ObjectRef object, std::string_view reason) {
    const std::string who = ObjectName(wad, object);
    const std::string bare = (object.Kind == ObjectKind::Movable ? "movable " : "static mesh ") + Num(object.Index);
    const auto startsWithName = [&](const std::string& name) {
        // The space or colon must follow, or "movable 1" would also match a reason about "movable
        // 12".
        return reason.starts_with(name + ' ') || reason.starts_with(name + ':');
    };
    if (startsWithName(who)) return std::string(reason);
    if (startsWithName(bare)) return who + std::string(reason.substr(bare.size()));
    return who + ": " + std::string(reason);
}

// Also works for an index that has no record: it then gives just the kind and number, such as
// "movable 99", so a refusal can name an object that does not exist.
std::string ObjectName(const TWad& wad, ObjectRef object) {
    const bool movable = object.Kind == ObjectKind::Movable;
    const bool known = object.Index >= 0 &&
                       object.Index < std::int64_t(movable ? wad.Movables.size() : wad.StaticMeshes.size());
    std::string name = (movable ? "movable " : "static ") + Num(object.Index);
    if (!known) return name;
    const std::int64_t number = movable ? std::int64_t(wad.Movables[std::size_t(object.Index)].ObjectId)
                                        : std::int64_t(wad.StaticMeshes[std::size_t(object.Index)].IdObj);
    const std::string_view slot = movable ? MovableSlotName(number) : StaticSlotName(number);
    return name + (movable ? " (ObjectId " : " (IdObj ") + Num(number) + (slot.empty() ? "" : ", " + std::string(slot)) + ")";
}

// Movables first, then static meshes, each in index order. MergeWad moves them in this order.
std::vector<ObjectRef> ObjectsOf(const TWad& wad) {
    std::vector<ObjectRef> out;
    for (std::size_t m = 0; m < wad.Movables.size(); ++m) out.push_back({ObjectKind::Movable, std::int64_t(m)});
    for (std::size_t s = 0; s < wad.StaticMeshes.size(); ++s) out.push_back({ObjectKind::Static, std::int64_t(s)});
    return out;
}

// Moves the object into an empty WAD, so the same re-basing as in a merge starts from empty
// sections. The result has only this object and the data it reaches.
TWad ExtractObject(const TWad& source, ObjectRef object, MoveReport& report,
                   const MovableAnimationTable* sourceAnimations) {
    return TranslateOutOfMemory([&] {
        RequireVersion(source, "the WAD");
        RequireObject(source, object);
        // The mover takes animation ranges from this table without comparing it with the WAD, so a
        // table made from another WAD would give wrong ranges.
        assert(sourceAnimations == nullptr || sourceAnimations->IsOf(source));
        TWad out;
        out.Loaded = true;
        out.Version = source.Version;
        ObjectMover mover(out, MoveOptions{}, report, sourceAnimations);
        mover.Move(source, object);
        mover.Finish();
        return out;
    });
}

// All changes go into a copy, and warnings into a local report. When any object is refused,
// neither the target nor the caller's report has changed.
void MergeObjects(TWad& target, const TWad& source, std::span<const ObjectRef> objects, const MoveOptions& options,
                  MoveReport& report) {
    TranslateOutOfMemory([&] {
        RequireVersion(target, "the target");
        RequireVersion(source, "the source");
        // Checks the whole list first, as the loops below index the source's records directly.
        for (const ObjectRef& object : objects) RequireObject(source, object);
        // Has to be taken from the target as it is now, before the merge adds words behind its
        // frame data.
        const std::vector<KeyframesPastTheEnd> past = AnimationsPastTheEnd(target);
        std::vector<std::uint32_t> moved;
        for (const ObjectRef& object : objects)
            if (object.Kind == ObjectKind::Movable) moved.push_back(std::uint32_t(source.Movables[std::size_t(object.Index)].ObjectId)); // a copy: the field is packed
        // An object that replaces an identical one is left out: the file
        // keeps its size (the old copy's data would stay behind unused).
        std::vector<ObjectRef> moving;
        for (const ObjectRef& object : objects) {
            // When two objects of the list replace the same one, neither is left out. With B and
            // then A, where A equals the target's object, skipping A would leave B as the result,
            // although the last one moved should stay. The count includes the object itself, hence
            // "more than 1".
            const bool sameIdTwice =
                std::count_if(objects.begin(), objects.end(), [&](const ObjectRef& other) {
                    return ObjectsReplaced(target, source, std::span(&other, 1)) ==
                           ObjectsReplaced(target, source, std::span(&object, 1));
                }) > 1;
            if (options.Replace && !sameIdTwice && ReplacesAnIdenticalObject(target, source, object)) continue;
            moving.push_back(object);
        }
        TWad work;
        CopyWad(target, work);
        work.Loaded = true;
        MoveReport found;
        const MovableAnimationTable sourceAnimations(source); // once, not once per movable moved
        ObjectMover mover(work, options, found, &sourceAnimations);
        // Moved in the order given, so a later object with the same id replaces an earlier one
        // when replacing is allowed.
        for (const ObjectRef& object : moving) mover.Move(source, object);
        // Comes before unused data is dropped, so that this step gets a WAD whose counts match its
        // vectors.
        mover.Finish();
        // What only the replaced objects used goes.
        if (!mover.Left().Empty()) DropUnusedData(work, mover.Left());
        // Data appended behind damaged references changes what they read.
        WarnOfNewlyReadableKeyframes(target, work, past, moved, found.TargetWarnings);
        // The first change to the target, made after all the steps that can refuse the merge.
        FreeWad(target);
        target = std::move(work);
        // Added behind what the caller's report already holds, so one report can serve several
        // merges.
        report.Warnings.insert(report.Warnings.end(), found.Warnings.begin(), found.Warnings.end());
        report.TargetWarnings.insert(report.TargetWarnings.end(), found.TargetWarnings.begin(), found.TargetWarnings.end());
    });
}

// Uses a single MergeObjects call for the whole source, so either all its objects arrive or none
// do, and the meshes and textures they share are copied once.
void MergeWad(TWad& target, const TWad& source, const MoveOptions& options, MoveReport& report) {
    const std::vector<ObjectRef> objects = ObjectsOf(source);
    MergeObjects(target, source, objects, options, report);
}

// Matches by ObjectId or IdObj within the same kind. An index without a record is passed over
// instead of refused, and a target with two objects of the same id gives both. Two objects of the
// list with the same id give the same target object twice.
std::vector<ObjectRef> ObjectsReplaced(const TWad& target, const TWad& source, std::span<const ObjectRef> objects) {
    std::vector<ObjectRef> out;
    for (const ObjectRef& object : objects) {
        if (object.Kind == ObjectKind::Movable) {
            if (object.Index < 0 || object.Index >= std::int64_t(source.Movables.size())) continue;
            const std::uint32_t id = source.Movables[std::size_t(object.Index)].ObjectId;
            for (std::size_t m = 0; m < target.Movables.size(); ++m)
                if (target.Movables[m].ObjectId == id) out.push_back({ObjectKind::Movable, std::int64_t(m)});
        } else {
            if (object.Index < 0 || object.Index >= std::int64_t(source.StaticMeshes.size())) continue;
            const std::int32_t id = source.StaticMeshes[std::size_t(object.Index)].IdObj;
            for (std::size_t s = 0; s < target.StaticMeshes.size(); ++s)
                if (target.StaticMeshes[s].IdObj == id) out.push_back({ObjectKind::Static, std::int64_t(s)});
        }
    }
    return out;
}
