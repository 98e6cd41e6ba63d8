// The status bar's messages and the busy state that brackets every load and
// rebuild.
#include "window/Pellomar_Main.h"

#include "window/PanelStatusBar.h"
#include <QTreeView>
#include "platform/PlatformServices.h"
#include "preview/PreviewPlace.h"

void TPellomarMain::ShowStatus(std::uint8_t code) {
    switch (static_cast<StatusCode>(code)) {
    case StatusCode::Empty:
        StatusBar->SetPanelText(1, QString());
        break;
    case StatusCode::InvalidFile:
        StatusBar->SetPanelText(1, QStringLiteral(" Invalid file or incorrect Extension"));
        Platform_.Beep();
        break;
    case StatusCode::MultipleObjects:
        StatusBar->SetPanelText(1, QStringLiteral(" This version do not support multiple objects WADs"));
        Platform_.Beep();
        break;
    }
}

namespace {
QString BusyText(std::uint8_t kind) {
    switch (static_cast<BusyKind>(kind)) {
    case BusyKind::Rebuilding:
        return QStringLiteral("   --- Rebuilding Wad ---");
    case BusyKind::FullOutline:
        return QStringLiteral("   --- Building Full Outline ---");
    case BusyKind::Loading:
        break;
    }
    return QStringLiteral("   --- Loading Wad ---");
}
} // namespace

void TPellomarMain::BeginBusy(std::uint8_t kind) {
    Busy_ = true;
    setEnabled(false);
    PreviewPlace_->Suspend();
    StatusBar->ShowSingleText(BusyText(kind));
    StatusBar->SetColour(QPalette::Highlight, QPalette::HighlightedText);
    // Shown at once: the next chance to paint may be 500 outline lines away.
    StatusBar->repaint();
}

void TPellomarMain::EndBusy() {
    StatusBar->ShowPanels();
    // The menu colour of the design, the same as the group box and the tree.
    StatusBar->SetColour(QPalette::Base, QPalette::Text);
    setEnabled(true);
    Busy_ = false;
    // Disabling the window took the keyboard focus away from the tree.
    TreeView->setFocus(Qt::OtherFocusReason);
    // Whatever the load or rebuild left in the record is what the preview shows.
    PreviewPlace_->WadChanged();
}
