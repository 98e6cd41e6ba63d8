#pragma once
// The problems of the WAD shown, under the tree: a header line that appears
// once a WAD with problems is open and shows or hides the rest (its button,
// or Ctrl+Shift+P), the findings of the check on the file as it was loaded
// (each with its severity's picture), and one line of details about the
// selected outline line. Going to a finding's line is the window's part.
#include "wad/WadCheck.h"

#include <QWidget>

#include <vector>

class QLabel;
class QListWidget;
class QToolButton;

class ProblemsPanel final : public QWidget {
    Q_OBJECT
public:
    explicit ProblemsPanel(QWidget* parent);

    // The findings of a newly opened WAD (none, and the header hidden, for no WAD).
    void SetFindings(std::vector<WadFinding> findings, bool wadShown, const TWad* names = nullptr);
    const std::vector<WadFinding>& Findings() const { return Findings_; }

    // Shows or hides the list and the details line.
    void SetOpen(bool open);
    bool IsOpen() const;
    // Selects the next (or previous) finding, wrapping; its row, or -1 when there is none.
    int Step(bool forward);
    // Selects the finding of `row` and asks the window to go to its line.
    void Select(int row);
    // The findings listed (a hostile file may have more than are listed).
    std::size_t ShownCount() const;
    int CurrentRow() const;
    void SetDetails(const QString& text);

    QToolButton* ShowButton = nullptr; // "Problems (n)", a toggle
    QListWidget* List = nullptr;
    QLabel* Details = nullptr;

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A row chosen by double-click or Enter (`chosen`: the tree takes the keys) or by a step.
    void GoToFinding(int row, bool chosen);
    void Resized();                          // shown, hidden or opened: the window places it again

private:
    std::vector<WadFinding> Findings_;
};
