/*
 * Declares the PlatformServices that shows real Qt dialogs, overriding each of the base class's
 * virtual methods, including those whose default answer is to decline.
 */
#pragma once
// The real desktop: QFileDialog::exec, QMessageBox and QApplication::beep.
#include "platform/PlatformServices.h"

// Has no data members, so no call depends on an earlier one. A QApplication must exist first, as
// the boxes and the beep need it.
class QtPlatformServices final : public PlatformServices {
public:
    // The dialog stays the caller's and can be run again; its FileName() is read but not updated
    // here.
    std::optional<QString> RunFileDialog(WadFileDialog& dialog) override;
    void ShowError(QWidget* parent, const QString& text) override;
    bool AskOpenAnyway(QWidget* parent, const QString& text) override;
    bool AskReplace(QWidget* parent, const QString& text) override;
    bool AskChangeShared(QWidget* parent, const QString& text) override;
    bool AskReload(QWidget* parent, const QString& text) override;
    UnsavedChoice AskSaveChanges(QWidget* parent, const QString& text) override;
    void ShowInformation(QWidget* parent, const QString& title, const QString& text) override;
    // An empty list means OK with nothing picked; no value means Cancel.
    std::optional<QList<int>> ChooseItems(QWidget* parent, const QString& title, const QStringList& items,
                                          const QString& note) override;
    std::optional<AnimationImportChoice> AskAnimationImport(QWidget* parent, const QString& title, const QStringList& clips,
                                                            const QStringList& animations, int proposed) override;
    std::optional<GltfExportChoice> AskGltfExportChoice(QWidget* parent, const QString& title,
                                                        const GltfExportChoice& proposed) override;
    void Beep() override;
};
