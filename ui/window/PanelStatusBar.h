#pragma once
// A status bar of fixed-width text panels with a single-text mode: while it
// is on, the panels are hidden and one text fills the bar; the panels keep
// their texts meanwhile. Colours are palette roles, so the bar follows the
// desktop's scheme.
#include <QList>
#include <QPalette>
#include <QStatusBar>
#include <QString>

class QLabel;

class PanelStatusBar final : public QStatusBar {
    Q_OBJECT
public:
    // One panel per width; a width of 0 takes the rest of the bar.
    PanelStatusBar(QWidget* parent, const QList<int>& panelWidths);

    QString PanelText(int panel) const;
    void SetPanelText(int panel, const QString& text);

    // Turns the single-text mode on with `text`, or off.
    void ShowSingleText(const QString& text);
    void ShowPanels();
    bool SingleTextShown() const { return !currentMessage().isNull(); }
    QString SingleText() const { return currentMessage(); }

    // Paints the bar in the palette colour `background`, its texts in `text`.
    void SetColour(QPalette::ColorRole background, QPalette::ColorRole text);
    QPalette::ColorRole Colour() const { return Colour_; }

private:
    QList<QLabel*> Panels_;
    QPalette::ColorRole Colour_ = QPalette::Button;
};
