#include "UnusedData.h"

#include "SectionReferences.h"
#include "TextureWords.h"

#include "pose/MeshDecode.h"
#include "wad/CommandRuns.h"
#include "wad/PellomarError.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace {

constexpr std::int64_t kGroupWords = 4; // a mesh-tree group: flag, dx, dy, dz
constexpr std::int64_t kMeshBlock = 4;  // meshes start at multiples of four bytes

// The runs cut to [0, size), without empty ones, in order and merged.
std::vector<Run> Normalized(std::vector<Run> runs, std::int64_t size) {
    std::vector<Run> out;
    for (Run& run : runs) {
        run.Lo = std::max<std::int64_t>(run.Lo, 0);
        run.Hi = std::min(run.Hi, size);
        if (!run.Empty()) out.push_back(run);
    }
    std::sort(out.begin(), out.end(), [](const Run& a, const Run& b) { return a.Lo < b.Lo; });
    std::vector<Run> merged;
    for (const Run& run : out) {
        if (!merged.empty() && run.Lo <= merged.back().Hi) merged.back().Hi = std::max(merged.back().Hi, run.Hi);
        else merged.push_back(run);
    }
    return merged;
}

// The items of `from` that `cut` does not hold; both Normalized.
std::vector<Run> Without(const std::vector<Run>& from, const std::vector<Run>& cut) {
    std::vector<Run> out;
    std::size_t c = 0;
    for (Run run : from) {
        while (c < cut.size() && cut[c].Hi <= run.Lo) ++c;
        for (std::size_t k = c; k < cut.size() && cut[k].Lo < run.Hi; ++k) {
            if (cut[k].Lo > run.Lo) out.push_back({run.Lo, cut[k].Lo});
            run.Lo = std::max(run.Lo, cut[k].Hi);
        }
        if (!run.Empty()) out.push_back(run);
    }
    return out;
}

// Items of one section dropped: where each place lands, and the section without them.
class Removal {
public:
    explicit Removal(std::vector<Run> runs) : runs_(std::move(runs)) {
        std::int64_t total = 0;
        for (const Run& run : runs_) {
            before_.push_back(total);
            total += run.Hi - run.Lo;
        }
    }
    bool Empty() const { return runs_.empty(); }
    bool Contains(std::int64_t x) const {
        const std::size_t i = After(x);
        return i > 0 && x < runs_[i - 1].Hi;
    }
    // The place `x` of the old section names in the new one: the place of
    // the first item after it that stays.
    std::int64_t operator()(std::int64_t x) const {
        const std::size_t i = After(x);
        if (i == 0) return x;
        const Run& run = runs_[i - 1];
        return x - before_[i - 1] - (std::min(x, run.Hi) - run.Lo);
    }
    template <class T>
    void From(std::vector<T>& items) const {
        if (runs_.empty()) return;
        std::size_t out = std::size_t(runs_.front().Lo);
        for (std::size_t k = 0; k < runs_.size(); ++k) {
            const std::size_t end = k + 1 < runs_.size() ? std::size_t(runs_[k + 1].Lo) : items.size();
            for (std::size_t i = std::size_t(runs_[k].Hi); i < end; ++i) items[out++] = std::move(items[i]);
        }
        items.resize(out);
    }

private:
    // How many runs start at or before x.
    std::size_t After(std::int64_t x) const {
        return std::size_t(std::upper_bound(runs_.begin(), runs_.end(), x, [](std::int64_t v, const Run& r) { return v < r.Lo; }) -
                           runs_.begin());
    }
    std::vector<Run> runs_;
    std::vector<std::int64_t> before_; // items of the runs before each
};

void AddAnimationRuns(LeftBehind& into, const AnimationDataRuns& runs) {
    into.StateChanges.push_back(runs.StateChanges);
    into.Dispatches.push_back(runs.Dispatches);
    into.Commands.push_back(runs.Commands);
    into.Frames.push_back(runs.Frames);
}

void AddMeshes(LeftBehind& into, const TWadMovable& movable) {
    const std::int64_t meshes = movable.NumMeshes;
    into.MeshPointers.push_back({movable.StartMesh, movable.StartMesh + meshes});
    if (meshes > 1) into.MeshTree.push_back({movable.MeshTree, std::int64_t{movable.MeshTree} + kGroupWords * (meshes - 1)});
}

// What every object of the record reaches, and every animation that no
// movable's range holds (the outline and the rebuild still read those).
LeftBehind ReachedByEveryObject(const TWad& wad) {
    LeftBehind reached;
    for (const TWadMovable& movable : wad.Movables) AddMeshes(reached, movable);
    for (const TWadStaticMesh& mesh : wad.StaticMeshes) reached.MeshPointers.push_back({mesh.Mesh, mesh.Mesh + 1});
    const std::vector<std::int64_t> owners = AnimationOwners(wad);
    const std::vector<CommandRun> commandRuns = WalkCommandRuns(wad.Commands, wad.Animations);
    const std::span<const TWadAnimation> animations(wad.Animations);
    const std::span<const CommandRun> runs(commandRuns);
    // The rotation walks of all of them together (past the budget, each
    // animation reaches further).
    std::int64_t walkBudget = RotationWalkBudget(wad);
    for (std::size_t a = 0; a < animations.size();) {
        const std::int64_t owner = owners[a];
        std::size_t end = a + 1;
        while (owner >= 0 && end < animations.size() && owners[end] == owner) ++end;
        if (owner < 0) {
            AddAnimationRuns(reached, RunsOfAnimations(wad, animations.subspan(a, 1), runs.subspan(a, 1), std::int64_t(a),
                                                       0, std::nullopt, RunFaults::Clamped, walkBudget));
        } else {
            const TWadMovable& movable = wad.Movables[std::size_t(owner)];
            AddAnimationRuns(reached, RunsOfAnimations(wad, animations.subspan(a, end - a), runs.subspan(a, end - a),
                                                       std::int64_t(a), movable.NumMeshes, std::uint32_t{movable.FrameOffset},
                                                       RunFaults::Clamped, walkBudget));
        }
        a = end;
    }
    return reached;
}

// What the meshes of the record use once the dropped pointers are gone:
// the four-byte blocks of MeshData that only the meshes of dropped pointers
// take, and the texture entries their polygons name that no staying
// polygon names. Nothing goes (Known false) when a staying mesh does not
// decode within the budget, or two of them read one texture word as
// different polygons.
struct MeshUse {
    bool Known = false;
    std::vector<Run> UnusedBlocks;
    std::vector<Run> UnusedEntries;
    std::map<std::uint64_t, std::uint8_t> StayingWords; // texture word's byte in MeshData -> its polygon's corners
};

MeshUse UseOfMeshes(const TWad& wad, const Removal& pointers) {
    MeshUse use;
    std::set<std::int32_t> staying, going;
    for (std::size_t i = 0; i < wad.MeshPointers.size(); ++i)
        (pointers.Contains(std::int64_t(i)) ? going : staying).insert(wad.MeshPointers[i]);
    for (const std::int32_t offset : staying) going.erase(offset);
    if (going.empty()) return use;
    const std::span<const std::uint8_t> data(wad.MeshData);
    const std::uint64_t budget = kDecodeBudgetFactor * data.size() + 4096;
    std::uint64_t read = 0;
    const auto decoded = [&](std::int32_t offset) -> std::optional<DecodedMesh> {
        if (read > budget) return std::nullopt;
        try {
            DecodedMesh mesh = DecodeMesh(data, offset);
            read += mesh.End - std::uint64_t(offset);
            return mesh;
        } catch (const PellomarError&) {
            read += MeshDecodeBytes(data, offset);
            return std::nullopt;
        }
    };
    const auto blocks = [](std::int32_t offset, const DecodedMesh& mesh) {
        const std::int64_t end = std::int64_t(mesh.End);
        return Run{offset / kMeshBlock * kMeshBlock, (end + kMeshBlock - 1) / kMeshBlock * kMeshBlock};
    };
    std::vector<Run> kept, dropped, keptEntries, droppedEntries;
    // Entry 0 always stays: a mirrored quad cannot name it, so the entry
    // after it must not move into its place.
    keptEntries.push_back({0, 1});
    for (const std::int32_t offset : staying) {
        const std::optional<DecodedMesh> mesh = decoded(offset);
        if (!mesh) return {}; // it could reach any byte
        kept.push_back(blocks(offset, *mesh));
        for (const MeshPolygon& polygon : mesh->Polygons) {
            const auto [at, fresh] = use.StayingWords.emplace(polygon.TextureAt, polygon.Corners);
            if (!fresh && at->second != polygon.Corners) return {};
            const std::int64_t entry = TextureUseOf(polygon).Entry;
            keptEntries.push_back({entry, entry + 1});
        }
    }
    for (const std::int32_t offset : going)
        if (const std::optional<DecodedMesh> mesh = decoded(offset)) {
            dropped.push_back(blocks(offset, *mesh));
            for (const MeshPolygon& polygon : mesh->Polygons) {
                const std::int64_t entry = TextureUseOf(polygon).Entry;
                droppedEntries.push_back({entry, entry + 1});
            }
        }
    const std::int64_t size = std::int64_t(data.size());
    const std::int64_t entries = std::int64_t(wad.Textures.size());
    use.Known = true;
    use.UnusedBlocks = Without(Normalized(dropped, size), Normalized(kept, size));
    use.UnusedEntries = Without(Normalized(droppedEntries, entries), Normalized(keptEntries, entries));
    return use;
}

// Gives every staying polygon's texture word the entry it names once
// `entries` are gone; false, with nothing written, when one has no such word.
bool RenumberTextureWords(TWad& wad, const std::map<std::uint64_t, std::uint8_t>& words, const Removal& entries) {
    std::vector<std::pair<std::uint64_t, std::uint16_t>> changed;
    for (const auto& [at, corners] : words) {
        const std::uint16_t word = std::uint16_t(wad.MeshData[at] | (wad.MeshData[at + 1] << 8));
        const std::int64_t entry = DecodeTextureWord(word, corners).Entry;
        const std::int64_t moved = entries(entry);
        if (moved == entry) continue;
        const std::optional<std::uint16_t> renumbered = RenumberTextureWord(word, corners, std::int32_t(moved));
        if (!renumbered) return false;
        changed.emplace_back(at, *renumbered);
    }
    for (const auto& [at, word] : changed) {
        wad.MeshData[at] = std::uint8_t(word & 0xFF);
        wad.MeshData[at + 1] = std::uint8_t(word >> 8);
    }
    return true;
}

// The pages that only the dropped entries lie on go, and every staying
// entry's page field is re-based.
void DropUnusedPages(TWad& wad, const Removal& entries) {
    const std::int64_t size = wad.TextureBitmap ? std::int64_t(wad.TextureSize) : 0;
    const std::int64_t pages = (size + kTexturePageBytes - 1) / kTexturePageBytes;
    std::vector<Run> kept, dropped;
    for (std::size_t e = 0; e < wad.Textures.size(); ++e) {
        const std::int64_t page = ReadTextureEntry(wad.Textures[e]).Page;
        (entries.Contains(std::int64_t(e)) ? dropped : kept).push_back({page, page + 1});
    }
    const Removal gone(Without(Normalized(dropped, pages), Normalized(kept, pages)));
    if (gone.Empty()) return;
    for (TWadTexture& entry : wad.Textures) SetEntryPage(entry, std::uint16_t(gone(ReadTextureEntry(entry).Page)));
    std::vector<std::uint8_t> bitmap;
    bitmap.reserve(std::size_t(size));
    for (std::int64_t page = 0; page < pages; ++page)
        if (!gone.Contains(page)) {
            const std::int64_t at = page * kTexturePageBytes;
            bitmap.insert(bitmap.end(), wad.TextureBitmap.get() + at,
                          wad.TextureBitmap.get() + std::min(size, at + kTexturePageBytes));
        }
    wad.TextureSize = std::int32_t(bitmap.size());
    wad.TextureBitmap = std::make_unique<std::uint8_t[]>(bitmap.size());
    std::copy(bitmap.begin(), bitmap.end(), wad.TextureBitmap.get());
}

Removal Unreached(const std::vector<Run>& left, const std::vector<Run>& reached, std::size_t size) {
    return Removal(Without(Normalized(left, std::int64_t(size)), Normalized(reached, std::int64_t(size))));
}

} // namespace

void AddMovableData(LeftBehind& left, const TWad& wad, std::int64_t m, AnimationRange animations,
                    std::int64_t& walkBudget) {
    const TWadMovable& movable = wad.Movables[std::size_t(m)];
    AddMeshes(left, movable);
    if (animations.Count() == 0) return;
    const std::span<const TWadAnimation> own(wad.Animations.data() + animations.First, std::size_t(animations.Count()));
    const std::vector<CommandRun> commandRuns = WalkCommandRuns(wad.Commands, own);
    AddAnimationRuns(left, RunsOfAnimations(wad, own, commandRuns, animations.First, movable.NumMeshes,
                                            std::uint32_t{movable.FrameOffset}, RunFaults::Clamped, walkBudget));
}

void AddStaticData(LeftBehind& left, const TWad& wad, std::int64_t s) {
    const std::int64_t mesh = wad.StaticMeshes[std::size_t(s)].Mesh;
    left.MeshPointers.push_back({mesh, mesh + 1});
}

void DropUnusedData(TWad& wad, const LeftBehind& left) {
    TranslateOutOfMemory([&] {
        const LeftBehind reached = ReachedByEveryObject(wad);
        const Removal pointers = Unreached(left.MeshPointers, reached.MeshPointers, wad.MeshPointers.size());
        MeshUse meshes = UseOfMeshes(wad, pointers);
        const Removal bytes(std::move(meshes.UnusedBlocks));
        Removal entries(std::move(meshes.UnusedEntries));
        const Removal tree = Unreached(left.MeshTree, reached.MeshTree, wad.MeshTree.size());
        const Removal states = Unreached(left.StateChanges, reached.StateChanges, wad.StateChanges.size());
        const Removal dispatches = Unreached(left.Dispatches, reached.Dispatches, wad.Dispatches.size());
        const Removal commands = Unreached(left.Commands, reached.Commands, wad.Commands.size());
        const Removal frames = Unreached(left.Frames, reached.Frames, wad.Frames.size());

        // The references read the old places, so they go first.
        if (!entries.Empty() && !RenumberTextureWords(wad, meshes.StayingWords, entries)) entries = Removal({});
        if (!entries.Empty()) {
            DropUnusedPages(wad, entries);
            entries.From(wad.Textures);
            wad.TextureCount = std::int32_t(wad.Textures.size());
        }
        RebaseMeshPointerIndexes(wad, pointers);
        RebaseMeshOffsets(wad, bytes);
        RebaseMeshTreeIndexes(wad, tree);
        RebaseStateChangeIndexes(wad, states);
        RebaseDispatchIndexes(wad, dispatches);
        RebaseCommandIndexes(wad, commands);
        RebaseFrameOffsets(wad, frames);
        pointers.From(wad.MeshPointers);
        bytes.From(wad.MeshData);
        tree.From(wad.MeshTree);
        states.From(wad.StateChanges);
        dispatches.From(wad.Dispatches);
        commands.From(wad.Commands);
        frames.From(wad.Frames);

        wad.MeshPointerCount = std::int32_t(wad.MeshPointers.size());
        wad.MeshWordCount = std::int32_t(wad.MeshData.size() / 2);
        wad.MeshTreeCount = std::int32_t(wad.MeshTree.size());
        wad.StateChangeCount = std::int32_t(wad.StateChanges.size());
        wad.DispatchCount = std::int32_t(wad.Dispatches.size());
        wad.CommandCount = std::int32_t(wad.Commands.size());
        wad.FrameWordCount = std::int32_t(wad.Frames.size());
    });
}
