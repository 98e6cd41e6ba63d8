#pragma once
// The open and save dialogs of the window. Each keeps the file name last put
// into it, the way the window's commands read it back ("the open dialog's
// file name"), which QFileDialog itself only knows while it runs.
#include <QFileDialog>
#include <QString>

class WadFileDialog : public QFileDialog {
    Q_OBJECT
public:
    // One filter, "Wad files (*.wad)" unless another is named, matching in
    // any letter case; `folder` is where the dialog starts.
    WadFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& folder,
                  const QString& nameFilter = QStringLiteral("Wad files (*.wad)"));

    const QString& FileName() const { return FileName_; }
    void SetFileName(const QString& name) { FileName_ = name; }

private:
    QString FileName_;
};
