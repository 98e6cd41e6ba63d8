#pragma once
// One opened WAD as both faces work with it: the record read from a file or
// from standard input, the size of that input (which sets the work budget),
// whether the WAD is editable, its outline built within the budget, its
// check within the budget and its repaired record. The command line runs
// every command through a session; the window holds one for the WAD it
// shows. Every failure names the file and the step once ("level.wad: cannot
// outline: ..."), so a face only prints or shows it.
#include "EditHistory.h"
#include "WorkLimits.h"

#include "outline/OutlineBuilder.h"
#include "outline/OutlineStore.h"
#include "wad/OutlineRepairs.h"
#include "wad/RepairedWad.h"
#include "wad/Wad.h"
#include "wad/WadCheck.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ByteSource;

// The name that reads standard input, and how messages name it.
inline constexpr const char* kStandardInputPath = "-";
inline constexpr const char* kStandardInputName = "standard input";

// The WADs that may be saved, dumped and rebuilt: exactly one movable and no
// static mesh. The rebuild moves keyframes but leaves every movable's
// FrameOffset and MeshTree as they are, so with more objects all but one
// would point at the wrong data afterwards.
bool IsEditable(const TWad& wad);

// What an edit, its undo or its redo did to the record and its outline.
struct EditOutcome {
    const FieldEdit* Edit = nullptr; // the edit made, undone or redone (in the history)
    bool Undone = false;
    // Lines given their new text; the outline's shape stays.
    std::vector<OutlineStore::NodeIndex> Relabelled;
    // The outline's lines changed beyond the value's own: build it again
    // (BuildEditedOutline) before it is shown.
    bool OutlineReshaped = false;
};

class WadSession {
public:
    // Loads `path` ("-": standard input, read whole up to the limits'
    // StandardInputLimit unless they are lifted). Throws PellomarFileError
    // "<name>: cannot open: <reason>".
    explicit WadSession(const std::string& path, WorkLimits limits = {});
    // Loads from `source` (a block of memory, for the fuzz targets and the
    // tests), named `name` in messages; the input's size is what the source
    // held. Its Path() is empty: it names no file.
    WadSession(ByteSource& source, const std::string& name, WorkLimits limits = {});
    // Over a record and an outline store that the caller owns and keeps
    // (the window's, which its views read): no input until Open.
    WadSession(TWad& wad, OutlineStore& store, WorkLimits limits = {});
    ~WadSession();
    WadSession(const WadSession&) = delete;
    WadSession& operator=(const WadSession&) = delete;

    // The path as given, and the file's name for messages ("standard input" for "-").
    const std::string& Path() const { return path_; }
    const std::string& Name() const { return name_; }
    // What the input held when it was read (the size of the very file that
    // was opened); the budget is max(64 MiB, 256 x this).
    std::uint64_t InputBytes() const { return inputBytes_; }
    bool Editable() const { return IsEditable(wad_); }
    // Whether the last outline asked for was built whole: false once one
    // failed or the face gave it up over the budget (ForgoOutline), until
    // the next file is opened or an outline is built. A record whose outline
    // is not whole is neither saved, dumped nor rebuilt by the window.
    bool OutlineWhole() const { return outlineWhole_; }
    void ForgoOutline() { outlineWhole_ = false; }

    // Loads `path` as the constructor does, into a record of its own; once
    // it loaded, that record replaces the session's (the one read before is
    // released), so that a file that fails leaves the session as it was.
    void Open(const std::string& path);

    const WorkLimits& Limits() const { return limits_; }
    // The window lifts the budget once the user chose "Open anyway".
    void SetLimits(WorkLimits limits) { limits_ = std::move(limits); }

    // Refuses work of this input that needs more than the budget (reason
    // only: the caller's step names the file).
    void RequireWithinBudget(const std::string& what, std::uint64_t need) const;
    // "<name>: cannot outline: the outline of N lines would need ..."
    // `measured`: that very outline's measure, made already (by Check), so
    // that it is not measured twice.
    void RequireOutlineWithinBudget(bool quickLoad, OutlineRepairs repairs = OutlineRepairs::Apply,
                                    const OutlineNeed* measured = nullptr) const;
    // "<name>: cannot dump: the dump of N lines would need ..."
    void RequireDumpWithinBudget(bool quickLoad) const;

    // Builds the outline (full or quick-load), applying its repairs to the
    // record unless told to omit them; refuses first an outline over the
    // budget. Throws "<name>: cannot outline: <reason>"; the lines built
    // before a failure stay in the store. `platform` is the window's message
    // pump, beep and status text (none: headless).
    void BuildOutline(bool quickLoad, OutlineRepairs repairs = OutlineRepairs::Apply,
                      OutlinePlatform* platform = nullptr, OutlineExtent* extent = nullptr);
    // As BuildOutline, for a caller that has checked the outline against the
    // budget itself (RequireOutlineWithinBudget) or chose to build it anyway.
    void BuildCheckedOutline(bool quickLoad, OutlineRepairs repairs, OutlinePlatform* platform,
                             OutlineExtent* extent);
    const OutlineStore& Outline() const { return store_; }
    // The build's fields (the counted repairs, the line to select first).
    OutlineCounters& Counters() { return counters_; }
    const OutlineCounters& Counters() const { return counters_; }

    // What check reports: the rules' findings and, unless the limits are
    // lifted, what the budget stops. Throws "<name>: cannot check: <reason>".
    // `fullOutline`, when given, gets the measure of the full outline with
    // its repairs that the budget's findings made (none with lifted limits).
    std::vector<WadFinding> Check(std::optional<OutlineNeed>* fullOutline = nullptr) const;

    // The record as every command sees it, in both faces: the record with
    // the outline's repairs, as opening it in the window shows it. While
    // repairs are pending (a record as loaded, or shown by a quick-load
    // outline) it is a view that copies only the arrays a repair touches;
    // once a full outline has made them in the record (BuildOutline, or the
    // window's full build, SetRepairsMade) it is the record itself. Valid
    // until the record changes (Open, BuildOutline, RecordChanged).
    RecordView CommandView() const;
    // The same as a whole record, for the commands that take one (extract,
    // merge): the session's record itself when no repair is pending, else a
    // repaired copy that the session keeps.
    const TWad& CommandRecord() const;
    // Whether the record holds every repair of the outline: a full outline
    // with its repairs ran over it, to its end or to where it stopped at an
    // animation without a keyframe count (where the repairs end too). The
    // repairs it still lacks (none once they are made): those the last full
    // outline did not reach (one stopped for want of memory), or, before any,
    // every one; as the preview shows them.
    bool RepairsMade() const { return pending_ && pending_->empty(); }
    std::vector<WadRepair> PendingRepairs() const;
    // The repairs full outlines wrote into the record since it was loaded
    // (or last saved or changed), in the order made, each with the value it
    // replaced, so that the first at a place holds the file's value: the
    // window's marks of repaired lines.
    const std::vector<WadRepair>& RepairsInRecord() const { return inRecord_; }
    // Those of them that the outline built last made (none when it was a
    // quick-load one or one without repairs): where that outline wrote a
    // line before it repaired the line's value, the line shows it as read.
    std::span<const WadRepair> RepairsOfLastOutline() const {
        return std::span<const WadRepair>(inRecord_).subspan(inRecord_.size() - lastOutlineRepairs_);
    }
    // A record was put in place with the outline's repairs made (true) or as
    // loaded (false).
    void SetRepairsMade(bool made);
    // The caller changed the record (an edit, a rebuild): the views are made
    // again, the repairs made before are no longer told apart in it, and
    // repairs still pending are listed again from the record as it is now.
    void RecordChanged();

    // The record with the outline's repairs as a view of its own, valid while
    // the session lives (CommandView keeps one such view).
    std::unique_ptr<RepairedWad> Repaired() const;

    // Edits of one value at a time (FieldEdit.h). PlanEdit works out what
    // setting `path` to `value` changes, and refuses what cannot be set
    // ("<name>: cannot edit: <path>: <reason>"). ApplyEdit makes it: the
    // record changes, the outline's line gets its new text from the layout
    // (or the outline is marked for building again), and the edit goes on
    // the history. Undo and Redo walk the history; none when there is
    // nothing to walk to.
    FieldEdit PlanEdit(const EditPath& path, std::string_view value) const;
    EditOutcome ApplyEdit(FieldEdit edit);
    std::optional<EditOutcome> Undo();
    std::optional<EditOutcome> Redo();
    const EditHistory& History() const { return history_; }
    // Every byte an edit touched holds again what the file holds: the
    // edits are all undone, or saved.
    bool EditsAtFileBytes() const { return history_.AtFileBytes(wad_); }
    // The record was saved: the file holds the edits and the repairs now.
    void EditsSaved() {
        history_.Saved(wad_);
        inRecord_.clear();
        lastOutlineRepairs_ = 0;
    }
    // The record was replaced or re-packed: the history's places mean nothing now.
    void ForgetEdits() { history_.Clear(); }
    // Builds the outline again after an edit reshaped it, within the budget
    // and without the repairs, so that every value shows as it is set.
    void BuildEditedOutline(bool quickLoad, OutlinePlatform* platform = nullptr, OutlineExtent* extent = nullptr);

    TWad& Wad() { return wad_; }
    const TWad& Wad() const { return wad_; }

private:
    // Reads `path` into `wad` and returns the size of what was read.
    std::uint64_t Load(const std::string& path, const std::string& name, TWad& wad) const;

    std::string path_;
    std::string name_;
    WorkLimits limits_;
    std::uint64_t inputBytes_ = 0;
    // The session's own record and store, unless the caller's are worked on.
    TWad ownWad_;
    OutlineStore ownStore_;
    TWad& wad_;
    OutlineStore& store_;
    OutlineCounters counters_;
    EditHistory history_;

    // Writes the edit's bytes (forward: its new ones) and brings the outline along.
    EditOutcome Make(const FieldEdit& edit, bool forward);
    // The views of the record as it was are dropped.
    void DropViews();
    // The repairs the last full outline with repairs did not reach; none
    // before the first such outline of the record (then every repair the
    // record's outline makes is pending).
    std::optional<std::vector<WadRepair>> pending_;
    std::vector<WadRepair> inRecord_;
    std::size_t lastOutlineRepairs_ = 0; // the last of inRecord_, made by the outline built last
    bool outlineWhole_ = true;
    // Made on first use, dropped when the record changes.
    mutable std::unique_ptr<RepairedWad> view_;
    mutable std::optional<TWad> repairedCopy_;
};
