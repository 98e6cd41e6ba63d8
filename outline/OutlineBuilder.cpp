#include "OutlineBuilder.h"

#include "BuildContext.h"
#include "KeyframeSection.h"
#include "MeshTreeSection.h"
#include "OutlineLayout.h"

#include "wad/OutlineRepairs.h"
#include "wad/PellomarError.h"
#include "wad/RecordInvariants.h"
#include "wad/Wad.h"

#include <cstddef>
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

// An element's item line and its field lines, as its layout describes them,
// with the one repair made among them.
void ListItem(BuildContext& c, const OutlineItemLayout& layout, std::size_t i) {
    ComposeItemLine(c.line, layout, i, layout.ShowsValue ? ItemValue(c.wad, layout.Kind, i) : 0);
    const NodeIndex item = c.AddLine(c.Level(1));
    if (layout.Fields.empty()) return;
    c.SetLevel(2, item);
    const void* element = ItemElement(c.wad, layout.Kind, i);
    for (const OutlineField& field : layout.Fields) {
        if (c.repairs && ShowsRepairedFrameEnd(layout, field) && RepairFrameEndBeforeStart(c.wad.Animations[i])) {
            c.Repaired();
            c.QuickFix();
        }
        c.AddField(item, field.Label, field.Value(element));
    }
}

// The lines below the root in their order, each followed at once by its
// items; in quick-load form only the movables' and static meshes' items.
void ListRootLines(BuildContext& c, bool quickLoad) {
    const NodeIndex root = c.Level(0);
    for (const OutlineRootLine& line : OutlineRootLines()) {
        const NodeIndex added = line.Value == RootValue::None
                                    ? c.AddText(root, line.Text)
                                    : c.AddField(root, line.Text, RootLineValue(line, c.wad));
        if (line.Items == RootItems::None) continue;
        c.SetLevel(1, added);
        if (quickLoad && !line.ListedInQuickLoad) continue;
        switch (line.Items) {
        case RootItems::Elements: {
            const std::int32_t count = SectionCount(c.wad, line.Section);
            for (std::int32_t i = 0; i < count; ++i) {
                c.Pump();
                ListItem(c, *line.Item, static_cast<std::size_t>(i));
            }
            break;
        }
        case RootItems::MeshTree: ListMeshTree(c); break;
        case RootItems::Keyframes: ListKeyframes(c); break;
        case RootItems::None: break;
        }
    }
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
    counters.RepairsWritten = 0;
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
