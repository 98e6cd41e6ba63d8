/*
 * Shows a list of findings under a header button that sums them up, with a line of details about
 * the selected outline line between them. SetFindings fills the list so that a finding's row is
 * its index in Findings_, and SetOpen folds list and details away. Whether the panel is open is
 * kept only in the list's own hidden flag. Going to a finding is left to the receiver of
 * GoToFinding, whose second argument tells a deliberate choice (Enter, double click) from mere
 * stepping.
 */
#include "inspector/ProblemsPanel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSizePolicy>
#include <QListWidget>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Rows of the list that the size hint makes room for; the rest are scrolled to.
constexpr int kListRows = 4;

// A filled disc in the severity's colour: red, amber, blue.
QIcon SeverityPicture(WadSeverity severity) {
    const QColor colour = severity == WadSeverity::Error     ? QColor(200, 30, 30)
                          : severity == WadSeverity::Warning ? QColor(230, 150, 0)
                                                             : QColor(40, 100, 200);
    QPixmap picture(12, 12);
    // A new pixmap's contents are undefined, so it is cleared before the disc is drawn. The disc
    // leaves one pixel free all round for its outline and smoothed edge.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(140));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(1, 1, 10, 10));
    return QIcon(picture);
}

// The severity's numeric value indexes both arrays, so the names must stay in the order of the
// enum. One error and three notes give "1 error, 3 notes"; severities with no findings are left
// out.
QString Summary(const std::vector<WadFinding>& findings) {
    int counts[3] = {0, 0, 0};
    for (const WadFinding& f : findings) ++counts[static_cast<int>(f.Severity)];
    QStringList parts;
    const char* names[3] = {"error", "warning", "note"};
    for (int s = 0; s < 3; ++s)
        if (counts[s] > 0)
            parts << QStringLiteral("%1 %2%3").arg(counts[s]).arg(QLatin1String(names[s])).arg(counts[s] == 1 ? "" : "s");
    return parts.isEmpty() ? QStringLiteral("no problems") : parts.join(QStringLiteral(", "));
}

} // namespace

ProblemsPanel::ProblemsPanel(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ShowButton = new QToolButton(this);
    ShowButton->setCheckable(true);
    ShowButton->setAutoRaise(true);
    ShowButton->setFocusPolicy(Qt::TabFocus);
    ShowButton->setToolTip(QStringLiteral("Show or hide the problems (Ctrl+Shift+P); F8 and Shift+F8 go to the next and previous"));
    ShowButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(ShowButton, 0, Qt::AlignLeft);
    Details = new QLabel(this);
    // Left to itself, QLabel guesses the format and would render text that looks like markup.
    Details->setTextFormat(Qt::PlainText);
    Details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Details->setContentsMargins(4, 0, 4, 0);
    // A long line is cut at the panel's edge (its tool tip holds it whole):
    // its width must never squeeze the docks beside the outline.
    Details->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    Details->setMinimumWidth(1);
    layout->addWidget(Details);
    List = new QListWidget(this);
    // Lets the view measure one item and use its size for all, which matters with thousands of
    // rows.
    List->setUniformItemSizes(true);
    List->setIconSize(QSize(12, 12));
    layout->addWidget(List);
    Details->hide();
    List->hide();
    // Starts in the same state SetOpen(false) leaves: list and details hidden, height held to the
    // header.
    setMaximumHeight(ShowButton->sizeHint().height());
    hide();

    List->installEventFilter(this); // Enter goes to the line
    connect(ShowButton, &QToolButton::toggled, this, [this](bool open) { SetOpen(open); });
    connect(List, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit GoToFinding(List->row(item), true); });
}

QSize ProblemsPanel::sizeHint() const {
    int height = ShowButton->sizeHint().height();
    // With rows 16 pixels high and a frame of 1, the list adds 4 * 16 + 2 + 2 = 68 to the header
    // and details.
    if (IsOpen())
        height += Details->sizeHint().height() + List->sizeHintForRow(0) * kListRows + 2 * List->frameWidth() + 2;
    return {width(), height};
}

void ProblemsPanel::SetFindings(std::vector<WadFinding> findings, bool wadShown, const TWad* names) {
    Findings_ = std::move(findings);
    List->clear();
    // A hostile file may have very many; the list holds the first of them.
    constexpr std::size_t kShown = 10'000;
    for (std::size_t i = 0; i < Findings_.size() && i < kShown; ++i) {
        const WadFinding& f = Findings_[i];
        auto* item = new QListWidgetItem(SeverityPicture(f.Severity),
                                         QString::fromStdString((names ? FindingSubject(f, *names) : FindingSubject(f)) +
                                                                ": " + f.Text),
                                         List);
        item->setToolTip(QString::fromStdString(names ? FormatFinding(f, *names) : FormatFinding(f)));
    }
    // Findings_ keeps them all: for 12,000 findings this row reads "... and 2000 more", while the
    // header still counts every one.
    if (Findings_.size() > kShown)
        List->addItem(QStringLiteral("... and %1 more").arg(Findings_.size() - kShown));
    ShowButton->setText(QStringLiteral("Problems: ") + Summary(Findings_));
    // A WAD without findings brings up no panel, but one the user has open stays and says "no
    // problems". With no WAD the panel hides, yet the list's flag is untouched, so it comes back
    // as it was.
    const bool shown = wadShown && (!Findings_.empty() || IsOpen());
    setVisible(shown);
    emit Resized();
}

// isVisible would be false whenever the panel itself is hidden; isHidden reads the list's own
// flag, whatever its parents do.
bool ProblemsPanel::IsOpen() const { return !List->isHidden(); }

void ProblemsPanel::SetOpen(bool open) {
    // Opening must show the panel itself, which is hidden while there are no findings; closing it
    // then hides it again.
    if (open)
        show();
    else if (Findings_.empty())
        hide();
    List->setVisible(open);
    Details->setVisible(open);
    // Closed, the header line alone: the splitter above cannot stretch it.
    setMaximumHeight(open ? QWIDGETSIZE_MAX : ShowButton->sizeHint().height());
    // When the call came from code, not a click, this emits toggled and enters SetOpen once more;
    // the nested call finds the button in step and goes no deeper.
    if (ShowButton->isChecked() != open)
        ShowButton->setChecked(open);
    emit Resized();
}

int ProblemsPanel::CurrentRow() const { return List->currentRow(); }

std::size_t ProblemsPanel::ShownCount() const {
    // A row below this number is valid both in Findings_ and in the list.
    return std::min<std::size_t>(Findings_.size(), static_cast<std::size_t>(List->count()));
}

int ProblemsPanel::Step(bool forward) {
    const int count = static_cast<int>(ShownCount());
    if (count == 0)
        return -1;
    const int current = List->currentRow();
    // Adding count - 1 steps back without going negative: of 5 rows, back from row 0 gives 4 % 5 =
    // 4, and forward from row 4 gives 5 % 5 = 0. With no current row, it starts at the first or
    // last.
    const int next = current < 0 ? (forward ? 0 : count - 1) : (current + (forward ? 1 : count - 1)) % count;
    Select(next);
    return next;
}

// The row must exist in the list. The signal is emitted even if the row was already current, so
// stepping to a lone finding goes to its line again; false leaves the keyboard where it is.
void ProblemsPanel::Select(int row) {
    List->setCurrentRow(row);
    List->scrollToItem(List->item(row));
    emit GoToFinding(row, false);
}

bool ProblemsPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == List && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int row = List->currentRow();
        // Without a current row the key falls through to the default handling.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && row >= 0 && static_cast<std::size_t>(row) < ShownCount()) {
            emit GoToFinding(row, true);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Set even while the panel is closed, so the text is up to date when it opens.
void ProblemsPanel::SetDetails(const QString& text) {
    Details->setText(text);
    Details->setToolTip(text);
}
