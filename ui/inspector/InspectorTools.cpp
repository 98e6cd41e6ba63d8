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
    PopupMenu->addSeparator();
    CopySubtreeItem = PopupMenu->addAction(QStringLiteral("Copy Subtree"));
    connect(CopySubtreeItem, &QAction::triggered, this, [this] { CopySubtree(); });
    EditMenu->insertAction(MenuEnds_.value(EditMenu), CopySubtreeItem);
    // The tree's own keys, shown in the menus; the tree answers them itself.
    ShowKeyOnly(AddCommand(EditMenu, QStringLiteral("&Copy Line"), {}, [this] { CopyLine(); }), QKeySequence::Copy);
    ShowKeyOnly(AddCommand(ViewMenu, QStringLiteral("&Expand Below"), {},
                           [this] { ExpandBelow(TreeView->currentIndex()); }),
                QKeySequence(Qt::Key_Asterisk));
    EditMenu->insertSeparator(MenuEnds_.value(EditMenu));

    SearchBar = new FindBar(Client_, Store_, *Model_, *TreeView);
    BelowTree_.append(SearchBar);
    connect(SearchBar, &FindBar::Shown, this, [this] { PlaceComponents(); });
    AddCommand(EditMenu, QStringLiteral("&Find..."), QKeySequence(Qt::CTRL | Qt::Key_F), [this] { SearchBar->Open(); });

    Problems = new ProblemsPanel(Client_);
    BelowTree_.append(Problems);
    connect(Problems, &ProblemsPanel::Resized, this, [this] { PlaceComponents(); });
    connect(Problems, &ProblemsPanel::GoToFinding, this, [this](int row, bool byMouse) {
        GoToFinding(row);
        if (byMouse)
            TreeView->setFocus(Qt::MouseFocusReason);
    });
    AddCommand(EditMenu, QStringLiteral("Next &Problem"), QKeySequence(Qt::Key_F8), [this] { Problems->Step(true); });
    AddCommand(EditMenu, QStringLiteral("Pre&vious Problem"), QKeySequence(Qt::SHIFT | Qt::Key_F8),
               [this] { Problems->Step(false); });
    AddCommand(ViewMenu, QStringLiteral("&Problems"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
               [this] { Problems->SetOpen(!Problems->IsOpen()); });
    connect(TreeView->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { ShowDetails(); });
    Pictures_->SetMarkRule([this](const QModelIndex& node) { return Repaired(node); });
    Pictures_->SetToolTipRule([this](const QModelIndex& node, bool cutOff) { return LineToolTip(node, cutOff); });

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

void TPellomarMain::CopyLine() {
    const QModelIndex current = TreeView->currentIndex();
    if (current.isValid())
        QApplication::clipboard()->setText(current.data().toString());
}

void TPellomarMain::InspectRecord() {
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
    MarkRepairedLines(); // none until a full outline makes the repairs now listed
}

void TPellomarMain::ForgetInspection() {
    Repairs_.clear();
    RepairsMade_ = false;
    RepairedLines_.clear();
    Problems->SetFindings({}, false);
}

void TPellomarMain::MarkRepairedLines() {
    RepairedLines_.clear();
    TreeView->viewport()->update();
    if (Store_.Empty() || !RepairsMade_)
        return;
    for (std::size_t r = 0; r < Repairs_.size(); ++r) {
        const WadRepair& repair = Repairs_[r];
        const OutlineStore::NodeIndex line = LineOfValue(Store_, Wad, repair.Record, repair.Index, repair.Field);
        const auto [place, first] = RepairedLines_.try_emplace(line, RepairedLine{QString(), r});
        QString& note = place->second.Note;
        if (!first)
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
    const auto repaired = RepairedLines_.find(OutlineModel::NodeOf(node));
    if (repaired != RepairedLines_.end())
        parts << repaired->second.Note;
    parts << ValueDetails(node);
    parts.removeAll(QString());
    return parts.join(QLatin1Char('\n'));
}

QString TPellomarMain::ValueDetails(const QModelIndex& node) const {
    if (!node.isValid() || !Wad.Loaded || !Model_->Attached())
        return QString();
    const OutlineStore::NodeIndex line = OutlineModel::NodeOf(node);
    const LineValue value = ValueOfLine(Store_, Wad, line);
    // On the line of a repaired value, the bytes the file holds come first.
    const auto repaired = RepairedLines_.find(line);
    if (repaired != RepairedLines_.end()) {
        const WadRepair& repair = Repairs_[repaired->second.FirstRepair];
        if (value.Record == repair.Record && value.Index == repair.Index && value.Field == repair.Field)
            return DescribeLineValue(value, repair.OldValue);
    }
    return DescribeLineValue(value);
}

void TPellomarMain::ShowDetails() { Problems->SetDetails(ValueDetails(TreeView->currentIndex())); }

void TPellomarMain::GoToFinding(int row) {
    const auto& findings = Problems->Findings();
    if (row < 0 || static_cast<std::size_t>(row) >= findings.size() || !Model_->Attached())
        return;
    const WadFinding& finding = findings[static_cast<std::size_t>(row)];
    RevealAndSelect(*TreeView, *Model_, LineOfValue(Store_, Wad, finding.Record, finding.Index, finding.Field));
    ShowTextureOf(finding.Record, finding.Index);
}
