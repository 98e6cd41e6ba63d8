/*
 * Answers requests for a file choice, an error box and a beep with Qt's own means.
 */
#include "QtPlatformServices.h"

#include "FileDialogs.h"

#include <QApplication>
#include <QMessageBox>

std::optional<QString> QtPlatformServices::RunFileDialog(WadFileDialog& dialog) {
    if (!dialog.FileName().isEmpty())
        dialog.selectFile(dialog.FileName());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // An accepted dialog without a selection counts as cancelled; of several files the first is
    // taken.
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.front();
}

void QtPlatformServices::ShowError(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), text);
}

void QtPlatformServices::Beep() { QApplication::beep(); }
