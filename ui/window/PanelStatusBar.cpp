/*
 * Puts plain-text labels side by side in a QStatusBar and uses its temporary message as the single
 * text that covers them. The texts live in the labels, so a panel can be changed while covered,
 * and a panel number out of range reads as empty and writes nothing.
 */
#include "window/PanelStatusBar.h"

#include <QApplication>
#include <QLabel>

PanelStatusBar::PanelStatusBar(QWidget* parent, const QList<int>& panelWidths) : QStatusBar(parent) {
    setSizeGripEnabled(false);
    for (int width : panelWidths) {
        auto* panel = new QLabel(this);
        panel->setTextFormat(Qt::PlainText);
        if (width > 0)
            panel->setFixedWidth(width);
        // Widths {144, 0} give a fixed panel of 144 pixels and one whose stretch of 1 takes the
        // rest.
        addWidget(panel, width > 0 ? 0 : 1);
        Panels_.append(panel);
    }
    SetColour(QPalette::Button, QPalette::ButtonText);
}

QString PanelStatusBar::PanelText(int panel) const { return Panels_.value(panel) ? Panels_[panel]->text() : QString(); }

void PanelStatusBar::SetPanelText(int panel, const QString& text) {
    if (QLabel* label = Panels_.value(panel))
        label->setText(text);
}

void PanelStatusBar::ShowSingleText(const QString& text) {
    // A null message means "panels shown" to QStatusBar; keep an empty busy
    // text distinguishable from that.
    showMessage(text.isNull() ? QStringLiteral("") : text);
}

void PanelStatusBar::ShowPanels() { clearMessage(); }

void PanelStatusBar::SetColour(QPalette::ColorRole background, QPalette::ColorRole text) {
    // Read anew at each call, so the roles resolve to the application's current colours.
    const QPalette system = QApplication::palette();
    QPalette own = palette();
    own.setColor(QPalette::Window, system.color(background));
    own.setColor(QPalette::WindowText, system.color(text));
    setPalette(own);
    setAutoFillBackground(true);
    Colour_ = background;
}
