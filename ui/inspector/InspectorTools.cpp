// The window's tools for looking into a WAD beyond the designed components:
// the find bar, the problems panel with the details of the selected line,
// the marks of repaired lines, and Copy Subtree.
#include "window/Pellomar_Main.h"

#include "inspector/FindBar.h"
#include "tree/OutlineModel.h"
#include "tree/OutlinePictureDelegate.h"
#include "tree/OutlineSelection.h"
#include "window/Pellomar_Attempt.h"
#include "inspector/ProblemsPanel.h"
#include "inspector/SelectionDetails.h"
#include "outline/BudgetFindings.h"
#include "outline/OutlinePlaces.h"
#include "outline/OutlineText.h"
#include "pose/BodyCheck.h"
#include "wad/ByteSink.h"
#include "wad/PellomarError.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QToolButton>
#include <QTreeView>

void TPellomarMain::CreateInspectorTools() {
    // A key of the whole window that does nothing while the window is busy.
    const auto addKey = [this](const QKeySequence& key, auto act) {
        auto* action = new QAction(this);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, act] {
            if (!Busy_)
                act();
        });
        addAction(action);
    };

    SearchBar = new FindBar(Client_, Store_, *Model_, *TreeView);
    BelowTree_.append(SearchBar);
    connect(SearchBar, &FindBar::Shown, this, [this] { PlaceComponents(); });
    addKey(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { SearchBar->Open(); });

    Problems = new ProblemsPanel(Client_);
    BelowTree_.append(Problems);
    connect(Problems, &ProblemsPanel::Resized, this, [this] { PlaceComponents(); });
    connect(Problems, &ProblemsPanel::GoToFinding, this, [this](int row, bool byMouse) {
        GoToFinding(row);
        if (byMouse)
            TreeView->setFocus(Qt::MouseFocusReason);
    });
    addKey(QKeySequence(Qt::Key_F8), [this] { Problems->Step(true); });
    addKey(QKeySequence(Qt::SHIFT | Qt::Key_F8), [this] { Problems->Step(false); });
    addKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), [this] { Problems->SetOpen(!Problems->IsOpen()); });
    connect(TreeView->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { ShowDetails(); });
    Pictures_->SetMarkRule([this](const QModelIndex& node) { return Repaired(node); });
    Pictures_->SetToolTipRule([this](const QModelIndex& node, bool cutOff) { return LineToolTip(node, cutOff); });

    PopupMenu->addSeparator();
    CopySubtreeItem = PopupMenu->addAction(QStringLiteral("Copy Subtree"));
    connect(CopySubtreeItem, &QAction::triggered, this, [this] { CopySubtree(); });
}

void TPellomarMain::CopySubtree() {
    const QModelIndex current = TreeView->currentIndex();
    if (!current.isValid())
        return;
    Attempt([&] {
        MemorySink text;
        SaveSubtreeText(Store_, OutlineModel::NodeOf(current), text);
        const auto& bytes = text.Bytes();
        QApplication::clipboard()->setText(
            QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    });
}

void TPellomarMain::InspectLoadedRecord() {
    std::vector<WadFinding> findings;
    Repairs_.clear();
    RepairsMade_ = false;
    if (Wad.Loaded) {
        try {
            findings = WithBudgetFindings(CheckWadAndBodies(Wad), Wad, LoadedFileBytes());
            Repairs_ = ListOutlineRepairs(Wad);
        } catch (const std::exception&) {
            // Out of memory, or the record out of step with itself (a
            // std::logic_error, shown as the program's fault, not the file's).
            WadFinding broken;
            broken.Severity = WadSeverity::Error;
            broken.Record = "WAD";
            broken.Text = AttemptErrorText(std::current_exception()).toStdString();
            findings.assign(1, broken);
        }
    }
    Problems->SetFindings(std::move(findings), true);
}

void TPellomarMain::ForgetInspection() {
    Repairs_.clear();
    RepairsMade_ = false;
    RepairedLines_.clear();
    Problems->SetFindings({}, false);
}

void TPellomarMain::MarkRepairedLines() {
    RepairedLines_.clear();
    // The quick-load form repairs nothing; the first full outline of the
    // record makes them all (up to where it stops, as the list says).
    RepairsMade_ = RepairsMade_ || !QuickLoadSB->isChecked();
    if (Store_.Empty() || !RepairsMade_)
        return;
    for (const WadRepair& repair : Repairs_) {
        const OutlineStore::NodeIndex line = LineOfValue(Store_, repair.Record, repair.Index, repair.Field);
        QString& note = RepairedLines_[line];
        if (!note.isEmpty())
            note += QLatin1Char('\n');
        note += QStringLiteral("Repaired by the outline: %1 was %2, now %3")
                    .arg(QLatin1String(repair.Field))
                    .arg(repair.OldValue)
                    .arg(repair.NewValue);
    }
}

bool TPellomarMain::Repaired(const QModelIndex& node) const {
    return RepairedLines_.contains(OutlineModel::NodeOf(node));
}

QString TPellomarMain::LineToolTip(const QModelIndex& node, bool cutOff) const {
    QStringList parts;
    if (cutOff)
        parts << node.data().toString();
    parts << RepairedLines_.value(OutlineModel::NodeOf(node));
    parts << ValueDetails(node);
    parts.removeAll(QString());
    return parts.join(QLatin1Char('\n'));
}

QString TPellomarMain::ValueDetails(const QModelIndex& node) const {
    if (!node.isValid() || !Wad.Loaded || !Model_->Attached())
        return QString();
    return DescribeLineValue(ValueOfLine(Store_, Wad, OutlineModel::NodeOf(node)));
}

void TPellomarMain::ShowDetails() { Problems->SetDetails(ValueDetails(TreeView->currentIndex())); }

void TPellomarMain::GoToFinding(int row) {
    const auto& findings = Problems->Findings();
    if (row < 0 || static_cast<std::size_t>(row) >= findings.size() || !Model_->Attached())
        return;
    const WadFinding& finding = findings[static_cast<std::size_t>(row)];
    RevealAndSelect(*TreeView, *Model_, LineOfValue(Store_, finding.Record, finding.Index, finding.Field));
}
