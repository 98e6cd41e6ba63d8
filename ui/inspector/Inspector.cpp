#include "inspector/Inspector.h"

#include "inspector/FindBar.h"
#include "inspector/ProblemsPanel.h"
#include "inspector/SelectionDetails.h"
#include "tree/OutlineModel.h"
#include "tree/OutlinePictureDelegate.h"
#include "tree/OutlineSelection.h"
#include "tree/OutlineView.h"
#include "base/Attempt.h"
#include "outline/ObjectLines.h"
#include "outline/OutlinePlaces.h"
#include "outline/RepairedValues.h"
#include "session/WadSession.h"
#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include <QItemSelectionModel>
#include <QStringList>
#include <QTreeView>

#include <cstdint>
#include <algorithm>
#include <optional>
#include <span>
#include <vector>
#include <utility>

Inspector::Inspector(QWidget* parent, OutlineView& outline, const TWad& wad, const WadSession& session,
                     ShowTexture showTexture)
    : QObject(parent), Outline_(outline), Wad_(wad), Session_(session), ShowTexture_(std::move(showTexture)) {
    QTreeView& tree = *Outline_.Tree();
    Find_ = new FindBar(parent, Outline_.Store(), Outline_.Model(), tree, &Wad_);
    // Each movable's and static mesh's line shows its slot name beside its text.
    Outline_.Model().SetSlotNameRule(
        [this](OutlineStore::NodeIndex node) { return SlotNameOfLine(Outline_.Store(), Wad_, node); });
    Problems_ = new ProblemsPanel(parent);
    connect(Problems_, &ProblemsPanel::GoToFinding, this, [this](int row, bool chosen) {
        GoToFinding(row);
        if (chosen)
            Outline_.Tree()->setFocus(Qt::MouseFocusReason);
    });
    connect(tree.selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { ShowDetails(); });
    Outline_.Pictures().SetMarkRule([this](const QModelIndex& node) { return Repaired(node); });
    Outline_.Model().SetRepairedValueRule([this](OutlineStore::NodeIndex node) { return RepairedValueBeside(node); });
    Outline_.Pictures().SetToolTipRule(
        [this](const QModelIndex& node, bool cutOff) { return LineToolTip(node, cutOff); });
}

void Inspector::InspectRecord(const std::function<std::vector<WadFinding>()>& check) {
    std::vector<WadFinding> findings;
    if (Wad_.Loaded) {
        try {
            findings = check();
        } catch (const std::exception& error) {
            // Out of memory, or the record out of step with itself (a
            // std::logic_error, shown as the program's fault, not the file's).
            // The panel is about the file shown: its name is left out.
            const auto* named = dynamic_cast<const PellomarFileError*>(&error);
            WadFinding broken;
            broken.Severity = WadSeverity::Error;
            broken.Record = "WAD";
            broken.Text = named ? std::string(named->Reason())
                                : AttemptErrorText(std::current_exception()).toStdString();
            findings.assign(1, broken);
        }
    }
    Problems_->SetFindings(std::move(findings), true, &Wad_);
    MarkRepairedLines();
}

void Inspector::ForgetInspection() {
    RepairedLines_.clear();
    Problems_->SetFindings({}, false);
}

void Inspector::MarkRepairedLines() {
    RepairedLines_.clear();
    Outline_.Tree()->viewport()->update();
    const OutlineStore& store = Outline_.Store();
    if (store.Empty() || !Wad_.Loaded || Session_.RepairsInRecord().empty()) {
        Outline_.FitColumnToAsides({});
        return;
    }
    for (const WadRepair& repair : Session_.RepairsInRecord()) {
        const OutlineStore::NodeIndex line = LineOfValue(store, Wad_, repair.Record, repair.Index, repair.Field);
        const auto [place, first] = RepairedLines_.try_emplace(line, RepairedLine{QString(), repair, QString()});
        QString& note = place->second.Note;
        if (!first)
            note += QLatin1Char('\n');
        note += QStringLiteral("Repaired by the outline: %1 was %2, now %3")
                    .arg(QLatin1String(repair.Field))
                    .arg(repair.OldValue)
                    .arg(repair.NewValue);
    }
    // The lines whose texts keep a value as read show what it became beside
    // them: the lines of the outline shown, of the repairs it made itself (a
    // later outline shows the record's repaired values).
    std::vector<OutlineStore::NodeIndex> beside;
    const std::span<const WadRepair> lastOutline = Session_.RepairsOfLastOutline();
    for (const RepairedValue& value : RepairedValues(lastOutline)) {
        if (value.LineShowsRepaired())
            continue;
        const WadRepair& repair = lastOutline[value.FirstRepair];
        const OutlineStore::NodeIndex line = LineOfValue(store, Wad_, repair.Record, repair.Index, repair.Field);
        const auto place = RepairedLines_.find(line);
        if (place == RepairedLines_.end())
            continue;
        // Only a line that shows the value's bytes (a line that stands for a
        // value without one, as a short last mesh-tree group's flag, shows no
        // value as read); a line of several values (a mesh-tree group) names
        // the one repaired.
        const LineValue shown = ValueOfLine(store, Wad_, line);
        if (shown.Size == 0 || repair.Offset < shown.Offset ||
            repair.Offset + RepairedValueSize(repair) > shown.Offset + shown.Size)
            continue;
        const bool alone = shown.Record == repair.Record && shown.Index == repair.Index && shown.Field == repair.Field;
        QString& text = place->second.Beside;
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        if (!alone)
            text += QLatin1String(repair.Field) + QLatin1Char(' ');
        text += QStringLiteral("repaired to %1").arg(value.Repaired);
        beside.push_back(line);
    }
    Outline_.FitColumnToAsides(beside);
}

QString Inspector::RepairedValueBeside(OutlineStore::NodeIndex line) const {
    const auto repaired = RepairedLines_.find(line);
    return repaired == RepairedLines_.end() ? QString() : repaired->second.Beside;
}

bool Inspector::Repaired(const QModelIndex& node) const { return RepairedLines_.contains(OutlineModel::NodeOf(node)); }

QString Inspector::LineToolTip(const QModelIndex& node, bool cutOff) const {
    QStringList parts;
    if (cutOff)
        parts << node.data().toString();
    const auto repaired = RepairedLines_.find(OutlineModel::NodeOf(node));
    if (repaired != RepairedLines_.end())
        parts << repaired->second.Note;
    parts << ValueDetails(node);
    // A line without a value gives empty details; dropping them keeps a blank line out of the tip,
    // and with no parts left the tip is empty.
    parts.removeAll(QString());
    return parts.join(QLatin1Char('\n'));
}

QString Inspector::ValueDetails(const QModelIndex& node) const {
    if (!node.isValid() || !Wad_.Loaded || !Outline_.Shown())
        return QString();
    const OutlineStore::NodeIndex line = OutlineModel::NodeOf(node);
    const LineValue value = ValueOfLine(Outline_.Store(), Wad_, line);
    // On the line of a repaired value, the bytes the file holds come first.
    const auto repaired = RepairedLines_.find(line);
    if (repaired != RepairedLines_.end()) {
        const WadRepair& repair = repaired->second.FirstRepair;
        if (value.Record == repair.Record && value.Index == repair.Index && value.Field == repair.Field)
            return DescribeLineValue(value, repair.OldValue);
        // A line of several values (a mesh-tree group): the file's bytes of all of them.
        if (const std::optional<QString> file =
                FileBytesOfLine(value, repair.Offset, RepairedValueSize(repair), repair.OldValue))
            return DescribeRepairedLineValue(value, *file);
    }
    return DescribeLineValue(value);
}

void Inspector::ShowDetails() { Problems_->SetDetails(ValueDetails(Outline_.Current())); }

OutlineStore::NodeIndex Inspector::LineOf(const WadFinding& finding) const {
    return LineOfValue(Outline_.Store(), Wad_, finding.Record, finding.Index, finding.Field);
}

void Inspector::StepProblem(bool forward) {
    const std::size_t count = Problems_->ShownCount();
    if (count == 0 || !Outline_.Shown()) {
        Problems_->Step(forward); // no lines to go by: the list's own order
        return;
    }
    // Findings ordered by their line as the tree shows it (the rows from the
    // root down: the store's numbering is the order lines were made in, not
    // the order they are shown), then by their row. The step starts at the
    // finding chosen on the selected line, else just past (before) the
    // selected line's own findings; with no line selected, at the first (last).
    using Place = std::pair<std::vector<std::uint32_t>, std::size_t>;
    const OutlineStore& store = Outline_.Store();
    const auto shownOrder = [&store](OutlineStore::NodeIndex line) {
        std::vector<std::uint32_t> rows;
        for (OutlineStore::NodeIndex up = line; up < store.Count() && store.Parent(up) != OutlineStore::kNoNode;
             up = store.Parent(up))
            rows.push_back(store.Row(up));
        std::reverse(rows.begin(), rows.end());
        return rows;
    };
    const auto& findings = Problems_->Findings();
    const QModelIndex current = Outline_.Current();
    std::optional<Place> from;
    if (current.isValid()) {
        const OutlineStore::NodeIndex line = OutlineModel::NodeOf(current);
        const int row = Problems_->CurrentRow();
        if (row >= 0 && static_cast<std::size_t>(row) < count && LineOf(findings[std::size_t(row)]) == line)
            from = Place{shownOrder(line), std::size_t(row)};
        else
            from = Place{shownOrder(line), forward ? SIZE_MAX : 0};
    }
    std::optional<Place> next, wrap;
    for (std::size_t i = 0; i < count; ++i) {
        const Place place{shownOrder(LineOf(findings[i])), i};
        const bool ahead = from && (forward ? place > *from : place < *from);
        if (ahead && (!next || (forward ? place < *next : place > *next)))
            next = place;
        if (!wrap || (forward ? place < *wrap : place > *wrap))
            wrap = place;
    }
    Problems_->Select(static_cast<int>((next ? *next : *wrap).second));
}

void Inspector::GoToFinding(int row) {
    const auto& findings = Problems_->Findings();
    if (row < 0 || static_cast<std::size_t>(row) >= findings.size() || !Outline_.Shown())
        return;
    const WadFinding& finding = findings[static_cast<std::size_t>(row)];
    RevealAndSelect(*Outline_.Tree(), Outline_.Model(), LineOf(finding));
    // The result is not needed: for a finding on another kind of record the move to its line is
    // all there is to do.
    ShowTexture_(finding.Record, finding.Index);
}
