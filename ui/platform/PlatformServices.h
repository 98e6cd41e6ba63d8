#pragma once
// What the window asks of the desktop that would block or make a sound: the
// modal file dialogs, the modal error box and the beep. The program uses
// QtPlatformServices; tests answer through a double of their own, so no test
// ever waits on a modal window.
#include <QString>

#include <optional>

class QWidget;
class WadFileDialog;

class PlatformServices {
public:
    virtual ~PlatformServices() = default;
    // Runs the dialog modally, starting from its FileName(); the confirmed
    // path, or nothing when the user cancels.
    virtual std::optional<QString> RunFileDialog(WadFileDialog& dialog) = 0;
    // The application's one error report: a modal box with the error's text.
    virtual void ShowError(QWidget* parent, const QString& text) = 0;
    // The error box of work over the budget, with "Open anyway" beside
    // "Cancel"; true when the user chose to go on. Without a box of its own,
    // the error is shown and the work is not done.
    virtual bool AskOpenAnyway(QWidget* parent, const QString& text) {
        ShowError(parent, text);
        return false;
    }
    // The desktop's default sound.
    virtual void Beep() = 0;
};
