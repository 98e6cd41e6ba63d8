/*
 * Holds one WAD record with its outline, edit history and the repairs an outline build would make
 * to it. Commands read the record through a view or copy with the pending repairs applied, while
 * the record itself changes through edits, a repairing outline build or opening another file. Each
 * such change first or afterwards drops the cached view and copy, which were made from the earlier
 * state. The list of pending repairs has three states: unset means it must be listed from the
 * record, filled means those remain, and set but empty means none remain.
 */
#include "WadSession.h"

#include "EditLines.h"

#include "StandardInput.h"

#include "outline/BudgetFindings.h"
#include "outline/OutlineMeasure.h"
#include "pose/BodyCheck.h"
#include "wad/PellomarError.h"
#include "wad/ByteSource.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <limits>
#include <utility>

bool IsEditable(const TWad& wad) { return wad.Loaded && wad.MovableCount == 1 && wad.StaticMeshCount == 0; }

namespace {
// Messages show a readable name for standard input, while the path keeps the mark that Load tests
// for.
std::string NameOf(const std::string& path) {
    return path == kStandardInputPath ? std::string(kStandardInputName) : path;
}
} // namespace

// wad_ and store_ refer to the session's own record and outline here; the constructor that borrows
// them binds them to the caller's.
WadSession::WadSession(const std::string& path, WorkLimits limits)
    : path_(path), name_(NameOf(path)), limits_(std::move(limits)), wad_(ownWad_), store_(ownStore_) {
    InitWad(ownWad_);
    inputBytes_ = Load(path_, name_, wad_);
}

WadSession::WadSession(ByteSource& source, const std::string& name, WorkLimits limits)
    : name_(name), limits_(std::move(limits)), wad_(ownWad_), store_(ownStore_) {
    InitWad(ownWad_);
    // Taken before loading, which uses the source up and lowers Remaining.
    inputBytes_ = source.Remaining();
    InFileStep(name_, FileStep::Open, [&] { LoadWad(wad_, source); });
}

// The caller keeps ownership and must keep both objects alive as long as the session. The
// session's own record is still initialised, because the destructor frees it in either case.
WadSession::WadSession(TWad& wad, OutlineStore& store, WorkLimits limits)
    : limits_(std::move(limits)), wad_(wad), store_(store) {
    InitWad(ownWad_);
}

WadSession::~WadSession() {
    // Releases the repaired copy, which FreeWad on the own record does not reach.
    RecordChanged();
    FreeWad(ownWad_);
}

std::uint64_t WadSession::Load(const std::string& path, const std::string& name, TWad& wad) const {
    return InFileStep(name, FileStep::Open, [&]() -> std::uint64_t {
        if (path != kStandardInputPath) {
            FileSource source(path);
            const std::uint64_t bytes = source.Remaining();
            LoadWad(wad, source);
            return bytes;
        }
        const std::uint64_t limit = limits_.Lifted ? std::numeric_limits<std::uint64_t>::max() : limits_.StandardInputLimit;
        StandardInputSource source(0, limit, limits_.WayOn);
        // Size stays the same while the source is read, unlike Remaining, and gives the measure
        // that later budget checks use.
        const std::uint64_t bytes = source.Size();
        LoadWad(wad, source);
        return bytes;
    });
}

// Loads into a local record first, so that a file that fails to load leaves the session with its
// record, name and history.
void WadSession::Open(const std::string& path) {
    TWad read;
    InitWad(read);
    const std::string name = NameOf(path);
    const std::uint64_t bytes = Load(path, name, read); // a failed load leaves `read` released
    // The cached view and copy come from the old record, so they go before it is freed.
    RecordChanged();
    std::swap(wad_, read);
    // After the swap this is the old record.
    FreeWad(read);
    // RecordChanged keeps a set but empty list, which would claim that the new record has had its
    // repairs made.
    pending_.reset();
    inRecord_.clear();
    lastOutlineRepairs_ = 0;
    outlineWhole_ = true;
    path_ = path;
    name_ = name;
    inputBytes_ = bytes;
    history_.Clear();
}

void WadSession::RequireWithinBudget(const std::string& what, std::uint64_t need) const {
    RequireWithinLimits(limits_, what, need, inputBytes_);
}

// A caller that has already measured the outline passes its figures, which saves measuring the
// record again.
void WadSession::RequireOutlineWithinBudget(bool quickLoad, OutlineRepairs repairs, const OutlineNeed* measured) const {
    InFileStep(name_, FileStep::Outline, [&] {
        if (!measured) {
            RequireOutlineWithinLimits(limits_, wad_, quickLoad, repairs, inputBytes_);
            return;
        }
        RequireOutlineWithinLimits(limits_, *measured, inputBytes_);
    });
}

void WadSession::RequireDumpWithinBudget(bool quickLoad) const {
    InFileStep(name_, FileStep::Dump, [&] { RequireDumpWithinLimits(limits_, wad_, quickLoad, inputBytes_); });
}

void WadSession::BuildOutline(bool quickLoad, OutlineRepairs repairs, OutlinePlatform* platform,
                              OutlineExtent* extent) {
    RequireOutlineWithinBudget(quickLoad, repairs);
    BuildCheckedOutline(quickLoad, repairs, platform, extent);
}

// The caller answers for the budget; BuildOutline is the way in that checks it first.
void WadSession::BuildCheckedOutline(bool quickLoad, OutlineRepairs repairs, OutlinePlatform* platform,
                                     OutlineExtent* extent) {
    DropViews();
    outlineWhole_ = false; // until it is done
    // Only a full outline with its repairs repairs the record: those it will
    // make, listed before it makes them, so that a build that stops knows
    // which it made (the first RepairsWritten of them).
    const bool repairing = !quickLoad && repairs == OutlineRepairs::Apply;
    std::vector<WadRepair> listed;
    if (repairing) listed = InFileStep(name_, FileStep::Outline, [&] { return ListOutlineRepairs(wad_); });
    // Splits the list by how many repairs the build wrote: with five listed and a stop after two,
    // two join inRecord_ and three stay pending. After a whole build the pending list is set but
    // empty.
    const auto made = [&] {
        const auto count = static_cast<std::size_t>(std::clamp<std::int64_t>(
            counters_.RepairsWritten, 0, static_cast<std::int64_t>(listed.size())));
        assert(counters_.RepairsWritten == static_cast<std::int64_t>(count));
        inRecord_.insert(inRecord_.end(), listed.begin(), listed.begin() + static_cast<std::ptrdiff_t>(count));
        lastOutlineRepairs_ = count;
        pending_.emplace(listed.begin() + static_cast<std::ptrdiff_t>(count), listed.end());
    };
    lastOutlineRepairs_ = 0;
    try {
        InFileStep(name_, FileStep::Outline, [&] {
            OutlinePlatform headless; // no message loop, no beep, no status bar
            ::BuildOutline(wad_, quickLoad, store_, counters_, platform ? *platform : headless, extent, repairs);
        });
    } catch (...) {
        // The repairs written before the failure are already in the record, so they are booked
        // even though the build failed; outlineWhole_ stays false.
        if (repairing) made();
        throw;
    }
    outlineWhole_ = true;
    if (repairing) made();
}

std::vector<WadFinding> WadSession::Check(std::optional<OutlineNeed>* fullOutline) const {
    return InFileStep(name_, FileStep::Check, [&] {
        std::vector<WadFinding> findings = CheckWadAndBodies(wad_);
        // With lifted limits there is no budget to compare with, so the outline is not measured
        // and fullOutline keeps what it held.
        if (limits_.Lifted) return findings;
        const OutlineNeed outline = MeasureOutline(wad_, false);
        if (fullOutline) *fullOutline = outline;
        return WithBudgetFindings(std::move(findings), wad_, inputBytes_, outline, limits_.WayOn);
    });
}

// The record stays as it is; each call builds a new object, which the caller owns.
std::unique_ptr<RepairedWad> WadSession::Repaired() const {
    return InFileStep(name_, FileStep::Outline, [&] {
        return TranslateOutOfMemory([&] { return std::make_unique<RepairedWad>(wad_, PendingRepairs()); });
    });
}

std::vector<WadRepair> WadSession::PendingRepairs() const {
    return pending_ ? *pending_ : ListOutlineRepairs(wad_);
}

// The view is built at the first call and kept until DropViews, so a caller should fetch it again
// after an edit or an outline build.
RecordView WadSession::CommandView() const {
    if (RepairsMade()) return RecordView(wad_);
    if (!view_) view_ = Repaired();
    return view_->View();
}

// For callers that need a whole record instead of a view. It copies the record only when there are
// repairs to apply, and the reference holds until the next DropViews.
const TWad& WadSession::CommandRecord() const {
    if (RepairsMade()) return wad_;
    // Called for its effect: it fills view_, which the next line reads.
    const RecordView view = CommandView();
    if (view_->Repairs().empty()) return wad_;
    if (!repairedCopy_) {
        InFileStep(name_, FileStep::Outline, [&] {
            TranslateOutOfMemory([&] {
                TWad copy;
                CopyWad(wad_, copy);
                for (const WadRepair& repair : view_->Repairs()) ApplyRepair(copy, repair);
                // Stored after the last repair is applied, so a failure midway leaves no
                // half-repaired copy to be handed out later.
                repairedCopy_.emplace(std::move(copy));
            });
        });
    }
    (void)view;
    return *repairedCopy_;
}

// An empty list says that no repair remains; an unset one makes PendingRepairs list them from the
// record again.
void WadSession::SetRepairsMade(bool made) {
    RecordChanged();
    if (made) pending_.emplace();
    else pending_.reset();
}

// An empty list survives, so an edit after the repairs were made does not bring them back.
void WadSession::RecordChanged() {
    DropViews();
    inRecord_.clear();
    lastOutlineRepairs_ = 0;
    // Listed for the record before the change, they may not fit it now.
    if (pending_ && !pending_->empty()) pending_.reset();
}

void WadSession::DropViews() {
    view_.reset();
    // FreeWad needs the record that the optional holds, so it comes before the reset.
    if (repairedCopy_) FreeWad(*repairedCopy_);
    repairedCopy_.reset();
}

FieldEdit WadSession::PlanEdit(const EditPath& path, std::string_view value) const {
    return InFileStep(name_, FileStep::Edit, [&] { return PlanFieldEdit(wad_, path, value); });
}

// The one path by which edits, undo and redo reach the record. It changes the record first, then
// relabels the matching outline line when there is a finished outline.
EditOutcome WadSession::Make(const FieldEdit& edit, bool forward) {
    ApplyRecordChange(wad_, edit.Change, forward);
    RecordChanged();
    EditOutcome outcome;
    outcome.Edit = &edit;
    outcome.Undone = !forward;
    if (store_.Empty() || !store_.Sealed()) return outcome;
    // Such an edit changes which lines exist, so no single line can be relabelled; the caller
    // learns that the outline must be built again.
    if (edit.Reshapes) {
        outcome.OutlineReshaped = true;
        return outcome;
    }
    // A value no line shows (an animation's field in a quick-load outline) changes no line.
    const OutlineStore::NodeIndex line = LineOfEditPath(store_, wad_, edit.Path);
    if (line == OutlineStore::kNoNode) return outcome;
    InFileStep(name_, FileStep::Edit, [&] {
        // The text is taken from the record, so this has to follow ApplyRecordChange.
        TranslateOutOfMemory([&] { store_.SetText(line, EditLineText(wad_, edit.Path)); });
    });
    outcome.Relabelled.push_back(line);
    return outcome;
}

EditOutcome WadSession::ApplyEdit(FieldEdit edit) {
    // Pushed before it is made, so that the outcome points to the edit in the history and not to
    // the parameter, which ends with this call.
    history_.Push(std::move(edit));
    return Make(*history_.ToUndo(), true);
}

std::optional<EditOutcome> WadSession::Undo() {
    // Fetched before the history steps back, since ToUndo would name an earlier edit afterwards.
    const FieldEdit* edit = history_.ToUndo();
    if (edit == nullptr) return std::nullopt;
    history_.Undone();
    return Make(*edit, false);
}

std::optional<EditOutcome> WadSession::Redo() {
    const FieldEdit* edit = history_.ToRedo();
    if (edit == nullptr) return std::nullopt;
    history_.Redone();
    return Make(*edit, true);
}

// Leaves the repairs out, so that showing an edited record does not write to it.
void WadSession::BuildEditedOutline(bool quickLoad, OutlinePlatform* platform, OutlineExtent* extent) {
    BuildOutline(quickLoad, OutlineRepairs::Omit, platform, extent);
}
