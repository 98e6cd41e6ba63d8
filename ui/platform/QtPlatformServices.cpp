#include "platform/QtPlatformServices.h"

#include "platform/FileDialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

std::optional<QString> QtPlatformServices::RunFileDialog(WadFileDialog& dialog) {
    if (!dialog.FileName().isEmpty())
        dialog.selectFile(dialog.FileName());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.front();
}

void QtPlatformServices::ShowError(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), text);
}

bool QtPlatformServices::AskOpenAnyway(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text, QMessageBox::Cancel, parent);
    QPushButton* openAnyway = box.addButton(QStringLiteral("Open anyway"), QMessageBox::AcceptRole);
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == openAnyway;
}

void QtPlatformServices::Beep() { QApplication::beep(); }
