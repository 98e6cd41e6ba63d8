#pragma once
// The tools for looking into the WAD shown, under the outline: the find bar,
// the problems panel with the details line of the selected line, and the
// marks and tool tips of the lines the outline repaired (the repairs the
// session says are in the record). It reads the record, the session and the
// outline view it is given and changes none of them.
#include "outline/OutlineStore.h"
#include "wad/OutlineRepairs.h"
#include "wad/WadCheck.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class FindBar;
class OutlineView;
class ProblemsPanel;
class QModelIndex;
class QWidget;
class WadSession;
struct TWad;

class Inspector final : public QObject {
    Q_OBJECT
public:
    // For a finding on texture entry or page `index` (record "Texture" or
    // "TexturePage"): opens the preview's texture view on it; false for any other.
    using ShowTexture = std::function<bool(const std::string& record, std::int64_t index)>;
    Inspector(QWidget* parent, OutlineView& outline, const TWad& wad, const WadSession& session,
              ShowTexture showTexture);

    FindBar* Find() const { return Find_; }             // Ctrl+F
    ProblemsPanel* Problems() const { return Problems_; } // F8, Shift+F8, Ctrl+Shift+P

    // Right after a load, before the outline repairs it, and whenever the
    // record changed: the check's findings (`check`, which may throw: its
    // reason becomes the one finding).
    void InspectRecord(const std::function<std::vector<WadFinding>()>& check);
    void ForgetInspection(); // no WAD shown
    // The marks of the lines shown, from the repairs in the record.
    void MarkRepairedLines();

    // F8 and Shift+F8: the next (previous) finding after (before) the
    // selected line, in the order of their lines, wrapping round.
    void StepProblem(bool forward);
    // Goes to the outline line of a finding in the problems panel.
    void GoToFinding(int row);
    // The tool tip of an outline line: its text when cut off, what was
    // repaired in it, and the value it shows (see SelectionDetails).
    QString LineToolTip(const QModelIndex& node, bool cutOff) const;
    // The record, field, file offset and bytes of a line's value; empty when there is none to show.
    QString ValueDetails(const QModelIndex& node) const;
    bool Repaired(const QModelIndex& node) const;
    // What a repaired line's value became, where its text shows the value as
    // read ("repaired to 0"; "NestingFlag repaired to 0" on a line of several
    // values); empty for every other line. Shown beside the line.
    QString RepairedValueBeside(OutlineStore::NodeIndex line) const;

private:
    void ShowDetails();
    OutlineStore::NodeIndex LineOf(const WadFinding& finding) const;

    OutlineView& Outline_;
    const TWad& Wad_;
    const WadSession& Session_;
    ShowTexture ShowTexture_;
    FindBar* Find_ = nullptr;
    ProblemsPanel* Problems_ = nullptr;
    struct RepairedLine {
        QString Note;          // what was repaired in it
        WadRepair FirstRepair; // its old value is the file's
        QString Beside;        // RepairedValueBeside
    };
    std::unordered_map<OutlineStore::NodeIndex, RepairedLine> RepairedLines_;
};
