#include "WadSession.h"

#include "StandardInput.h"

#include "outline/BudgetFindings.h"
#include "outline/OutlineMeasure.h"
#include "pose/BodyCheck.h"
#include "wad/PellomarError.h"
#include "wad/ByteSource.h"

#include <limits>
#include <utility>

bool IsEditable(const TWad& wad) { return wad.Loaded && wad.MovableCount == 1 && wad.StaticMeshCount == 0; }

WadSession::WadSession(const std::string& path, WorkLimits limits)
    : path_(path), name_(path == kStandardInputPath ? std::string(kStandardInputName) : path),
      limits_(std::move(limits)) {
    InitWad(wad_);
    InFileStep(name_, FileStep::Open, [&] {
        if (path_ != kStandardInputPath) {
            FileSource source(path_);
            inputBytes_ = source.Remaining();
            LoadWad(wad_, source);
            return;
        }
        const std::uint64_t limit = limits_.Lifted ? std::numeric_limits<std::uint64_t>::max() : limits_.StandardInputLimit;
        StandardInputSource source(0, limit, limits_.WayOn);
        inputBytes_ = source.Size();
        LoadWad(wad_, source);
    });
}

WadSession::~WadSession() { FreeWad(wad_); }

void WadSession::RequireWithinBudget(const std::string& what, std::uint64_t need) const {
    RequireWithinLimits(limits_, what, need, inputBytes_);
}

void WadSession::RequireOutlineWithinBudget(bool quickLoad, OutlineRepairs repairs) const {
    InFileStep(name_, FileStep::Outline,
               [&] { RequireOutlineWithinLimits(limits_, wad_, quickLoad, repairs, inputBytes_); });
}

void WadSession::RequireDumpWithinBudget(bool quickLoad) const {
    InFileStep(name_, FileStep::Dump, [&] { RequireDumpWithinLimits(limits_, wad_, quickLoad, inputBytes_); });
}

void WadSession::BuildOutline(bool quickLoad, OutlineRepairs repairs, OutlinePlatform* platform,
                              OutlineExtent* extent) {
    InFileStep(name_, FileStep::Outline, [&] {
        RequireOutlineWithinLimits(limits_, wad_, quickLoad, repairs, inputBytes_);
        OutlinePlatform headless; // no message loop, no beep, no status bar
        ::BuildOutline(wad_, quickLoad, store_, counters_, platform ? *platform : headless, extent, repairs);
    });
}

std::vector<WadFinding> WadSession::Check() const {
    return InFileStep(name_, FileStep::Check, [&] {
        std::vector<WadFinding> findings = CheckWadAndBodies(wad_);
        return limits_.Lifted ? findings : WithBudgetFindings(std::move(findings), wad_, inputBytes_, limits_.WayOn);
    });
}

std::unique_ptr<RepairedWad> WadSession::Repaired() const {
    return InFileStep(name_, FileStep::Outline,
                      [&] { return TranslateOutOfMemory([&] { return std::make_unique<RepairedWad>(wad_); }); });
}
