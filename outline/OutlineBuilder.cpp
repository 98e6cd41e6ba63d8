#include "OutlineBuilder.h"

#include "BuildContext.h"
#include "KeyframeSection.h"
#include "MeshTreeSection.h"

#include "wad/OutlineRepairs.h"
#include "wad/PellomarError.h"
#include "wad/RecordInvariants.h"
#include "wad/Wad.h"

#include <exception>
#include <new>
#include <string>

namespace {

using NodeIndex = OutlineStore::NodeIndex;

// Seals the store when the build ends, also when it ends with an error, so
// that the nodes added so far can always be shown.
class SealOnExit {
public:
    explicit SealOnExit(OutlineStore& store) : store_(store), uncaught_(std::uncaught_exceptions()) {}
    SealOnExit(const SealOnExit&) = delete;
    SealOnExit& operator=(const SealOnExit&) = delete;
    ~SealOnExit() {
        if (std::uncaught_exceptions() == uncaught_) return; // the normal path seals itself
        try {
            store_.Seal();
        } catch (...) {
            // The build's own error is the one to report.
        }
    }

private:
    OutlineStore& store_;
    int uncaught_;
};

// A header line with its count: "<label><value>" below the root, made entry 1.
NodeIndex AddHeader(BuildContext& c, std::string_view label, std::int64_t value) {
    const NodeIndex header = c.AddField(c.Level(0), label, value);
    c.SetLevel(1, header);
    return header;
}

// "<label>NN" for item i of a section, below the section header.
NodeIndex AddNumberedItem(BuildContext& c, std::string_view label, std::int64_t i, std::uint8_t width) {
    c.line.Clear().Add(label).Padded(static_cast<std::int32_t>(i), width, '0');
    const NodeIndex item = c.AddLine(c.Level(1));
    c.SetLevel(2, item);
    return item;
}

// Calls `listItem(i, element)` for each listed element of a section, after
// one pump call each, as every item of every section gets.
template <class Array, class ListItem>
void ForEachItem(BuildContext& c, std::int32_t count, Array& array, ListItem listItem) {
    const std::int64_t listed = ListedCount(count, array);
    for (std::int64_t i = 0; i < listed; ++i) {
        c.Pump();
        listItem(i, array[static_cast<std::size_t>(i)]);
    }
}

void ListMeshPointers(BuildContext& c) {
    ForEachItem(c, c.wad.MeshPointerCount, c.wad.MeshPointers, [&c](std::int64_t i, std::int32_t pointer) {
        c.line.Clear().Add("Mesh ").Padded(static_cast<std::int32_t>(i), 2, '0').Add(": ").Decimal(pointer);
        c.AddLine(c.Level(1));
    });
}

void ListAnimations(BuildContext& c) {
    ForEachItem(c, c.wad.AnimationCount, c.wad.Animations, [&c](std::int64_t i, TWadAnimation& a) {
        const NodeIndex item = AddNumberedItem(c, "Animation ", i, 2);
        c.AddField(item, "FrameOffset: ", a.FrameOffset);
        c.AddField(item, "FrameRate: ", a.FrameRate);
        c.AddField(item, "FrameSize: ", a.FrameSize);
        c.AddField(item, "StateId: ", a.StateId);
        c.AddField(item, "Unknown 0: ", a.Unknown0);
        c.AddField(item, "Speed: ", a.Speed);
        c.AddField(item, "AccelLo: ", a.AccelLo);
        c.AddField(item, "AccelHi: ", a.AccelHi);
        c.AddField(item, "Unknown 1: ", a.Unknown1);
        c.AddField(item, "Unknown 2: ", a.Unknown2);
        c.AddField(item, "Unknown 3: ", a.Unknown3);
        c.AddField(item, "Unknown 4: ", a.Unknown4);
        c.AddField(item, "FrameStart: ", a.FrameStart);
        // An end before the start is damage: the end is moved up to the start,
        // and the line already shows the repaired value.
        if (c.repairs && RepairFrameEndBeforeStart(a)) c.QuickFix();
        c.AddField(item, "FrameEnd: ", a.FrameEnd);
        c.AddField(item, "NextAnimation: ", a.NextAnimation);
        c.AddField(item, "NextFrame: ", a.NextFrame);
        c.AddField(item, "NumStateChanges: ", a.NumStateChanges);
        c.AddField(item, "StateChange: ", a.StateChange);
        c.AddField(item, "NumAnimCom: ", a.NumAnimCom);
        c.AddField(item, "AnimCom: ", a.AnimCom);
    });
}

void ListStateChanges(BuildContext& c) {
    ForEachItem(c, c.wad.StateChangeCount, c.wad.StateChanges, [&c](std::int64_t i, const TWadStateChange& s) {
        const NodeIndex item = AddNumberedItem(c, "StateChange ", i, 2);
        c.AddField(item, "StateId: ", s.StateId);
        c.AddField(item, "NumAnimDispatch: ", s.NumAnimDispatch);
        c.AddField(item, "AnimDispatch: ", s.AnimDispatch);
    });
}

void ListDispatches(BuildContext& c) {
    ForEachItem(c, c.wad.DispatchCount, c.wad.Dispatches, [&c](std::int64_t i, const TWadDispatch& d) {
        const NodeIndex item = AddNumberedItem(c, "AnimDispatch ", i, 2);
        c.AddField(item, "Low: ", d.Low);
        c.AddField(item, "High: ", d.High);
        c.AddField(item, "NextAnimation: ", d.NextAnimation);
        c.AddField(item, "NextFrame: ", d.NextFrame);
    });
}

void ListCommands(BuildContext& c) {
    ForEachItem(c, c.wad.CommandCount, c.wad.Commands, [&c](std::int64_t i, std::uint16_t word) {
        c.line.Clear().Add("AnimCommands ").Padded(static_cast<std::int32_t>(i), 3, '0').Add(": ").Decimal(word);
        c.AddLine(c.Level(1));
    });
}

// Movables and static meshes are numbered in plain decimal, never cut.
NodeIndex AddPlainItem(BuildContext& c, std::string_view label, std::int64_t i) {
    c.line.Clear().Add(label).Decimal(i);
    const NodeIndex item = c.AddLine(c.Level(1));
    c.SetLevel(2, item);
    return item;
}

void ListMovables(BuildContext& c) {
    ForEachItem(c, c.wad.MovableCount, c.wad.Movables, [&c](std::int64_t i, const TWadMovable& m) {
        const NodeIndex item = AddPlainItem(c, "Movable ", i);
        c.AddField(item, "ObjectId: ", m.ObjectId);
        c.AddField(item, "NumMeshes: ", m.NumMeshes);
        c.AddField(item, "StartMesh: ", m.StartMesh);
        c.AddField(item, "MeshTree: ", m.MeshTree);
        c.AddField(item, "FrameOffset: ", m.FrameOffset);
        c.AddField(item, "Animation: ", m.Animation);
    });
}

void ListStaticMeshes(BuildContext& c) {
    ForEachItem(c, c.wad.StaticMeshCount, c.wad.StaticMeshes, [&c](std::int64_t i, const TWadStaticMesh& s) {
        const NodeIndex item = AddPlainItem(c, "StaticMesh ", i);
        c.AddField(item, "IdObj: ", s.IdObj);
        c.AddField(item, "Mesh: ", s.Mesh);
        c.AddField(item, "VX1: ", s.VX1);
        c.AddField(item, "VX2: ", s.VX2);
        c.AddField(item, "VY1: ", s.VY1);
        c.AddField(item, "VY2: ", s.VY2);
        c.AddField(item, "VZ1: ", s.VZ1);
        c.AddField(item, "VZ2: ", s.VZ2);
        c.AddField(item, "CX1: ", s.CX1);
        c.AddField(item, "CX2: ", s.CX2);
        c.AddField(item, "CY1: ", s.CY1);
        c.AddField(item, "CY2: ", s.CY2);
        c.AddField(item, "CZ1: ", s.CZ1);
        c.AddField(item, "CZ2: ", s.CZ2);
        c.AddField(item, "Flag: ", s.Flag);
    });
}

// The sixteen lines below the root, each followed at once by its items.
void ListRootLines(BuildContext& c, bool quickLoad) {
    const TWad& w = c.wad;
    const NodeIndex root = c.Level(0);
    const bool full = !quickLoad;

    c.AddField(root, "Version: ", w.Version);
    c.AddField(root, "# Textures: ", w.TextureCount);
    c.AddText(root, "Texture Table: ***");
    c.AddField(root, "Texture Size: ", w.TextureSize);
    c.AddText(root, "Texture Bitmap: ***");
    AddHeader(c, "# Mesh Pointers: ", w.MeshPointerCount);
    if (full) ListMeshPointers(c);
    // The byte size as the file's signed 32-bit arithmetic gives it, wrapping included.
    c.AddField(root, "Mesh Data Size: ",
               static_cast<std::int32_t>(static_cast<std::uint32_t>(w.MeshWordCount) * 2u));
    c.AddText(root, "Mesh Data: ***");
    AddHeader(c, "# Animations: ", w.AnimationCount);
    if (full) ListAnimations(c);
    AddHeader(c, "# State Changes: ", w.StateChangeCount);
    if (full) ListStateChanges(c);
    AddHeader(c, "# AnimDispatch Changes: ", w.DispatchCount);
    if (full) ListDispatches(c);
    AddHeader(c, "# AnimCommands: ", w.CommandCount);
    if (full) ListCommands(c);
    AddHeader(c, "# Mesh Tree: ", w.MeshTreeCount);
    if (full) ListMeshTree(c);
    AddHeader(c, "# Frames: ", w.FrameWordCount);
    if (full) ListKeyframes(c);
    AddHeader(c, "# Movables: ", w.MovableCount);
    ListMovables(c);
    AddHeader(c, "# StaticMesh: ", w.StaticMeshCount);
    ListStaticMeshes(c);
}

void Build(TWad& wad, bool quickLoad, OutlineStore& store, OutlineCounters& counters,
           OutlinePlatform& platform, OutlineRepairs repairs) {
    SealOnExit seal(store);
    store.Restart(); // the previous outline's memory serves this one
    BuildContext c(wad, store, counters, platform);
    c.repairs = repairs == OutlineRepairs::Apply;
    c.Pump();
    c.SetLevel(0, c.AddRoot("WAD"));
    ListRootLines(c, quickLoad);
    if (!c.focusNodeAdded) counters.FocusNodeIndex = 0;
    store.Seal();
}

} // namespace

void BuildOutline(TWad& wad, bool quickLoad, OutlineStore& store, OutlineCounters& counters,
                  OutlinePlatform& platform, OutlineExtent* extent, OutlineRepairs repairs) {
    // Every listing walks a section by its count.
    RequireSectionsInStep(wad);
    // The store measures the lines as they are added, also those of a failed build.
    const auto reportExtent = [&] {
        if (extent != nullptr) *extent = {store.DeepestLevel(), store.LongestText()};
    };
    try {
        TranslateOutOfMemory([&] { Build(wad, quickLoad, store, counters, platform, repairs); });
    } catch (...) {
        reportExtent();
        throw;
    }
    reportExtent();
}

void PumpMessages(OutlineCounters& counters, OutlinePlatform& platform) {
    if (counters.PumpCounter < 500) {
        ++counters.PumpCounter;
        return;
    }
    platform.ProcessMessages();
    counters.PumpCounter = 0;
}

void CountQuickFix(OutlineCounters& counters, OutlinePlatform& platform) {
    ++counters.FixCount;
    platform.SetFixText("  Quick Fix applied (" + std::to_string(counters.FixCount) + ")");
    platform.Beep();
}
