#pragma once
// What the window asks of the desktop that would block or make a sound: the
// modal file dialogs, the modal error box and the beep. The program uses
// QtPlatformServices; tests answer through a double of their own, so no test
// ever waits on a modal window.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;
class WadFileDialog;

// The answer to "save the changes first?".
enum class UnsavedChoice { Save, Discard, Cancel };

// The choices of a movable's glTF export: which of its animations (a list as
// export --animations reads it; empty: every one) and whether its rig is a skin.
struct GltfExportChoice {
    QString Animations;
    bool Skin = false;
};

// The choices of an animation import: which clip of the glTF file, and the
// animation it replaces (a row of the movable's animations) or none for a new one.
struct AnimationImportChoice {
    int Clip = 0;
    std::optional<int> Replace;
};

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
    // The questions below keep everything as it is unless answered: a
    // desktop without boxes replaces nothing and discards nothing.
    // Asks whether to replace an existing file; true for "Replace".
    virtual bool AskReplace(QWidget*, const QString&) { return false; }
    // Asks whether an edit may change other animations too (the keyframe
    // words they share); true for "Change all".
    virtual bool AskChangeShared(QWidget*, const QString&) { return false; }
    // Asks whether to read the file shown again after another program
    // changed it; true for "Reload".
    virtual bool AskReload(QWidget*, const QString&) { return false; }
    // Asks what to do with changes not saved: Save, Discard or Cancel.
    virtual UnsavedChoice AskSaveChanges(QWidget*, const QString&) { return UnsavedChoice::Cancel; }
    // Lets the user pick some of `items` (all picked at first), with `note`
    // above them (what the choice will replace); the rows picked, or nothing
    // for Cancel.
    virtual std::optional<QList<int>> ChooseItems(QWidget*, const QString&, const QStringList&, const QString&) {
        return std::nullopt;
    }
    // What a movable's glTF export writes, starting from `proposed`; nothing for Cancel.
    virtual std::optional<GltfExportChoice> AskGltfExportChoice(QWidget*, const QString&, const GltfExportChoice& proposed) {
        return proposed;
    }
    // What an animation import does: one of `clips` (the glTF file's
    // animations), replacing one of `animations` (the movable's, starting at
    // row `proposed`) or added as a new one; nothing for Cancel.
    virtual std::optional<AnimationImportChoice> AskAnimationImport(QWidget*, const QString&, const QStringList&,
                                                                    const QStringList&, int) {
        return std::nullopt;
    }
    // A box of information (the keys, About) with an OK button.
    virtual void ShowInformation(QWidget*, const QString&, const QString&) {}
    // The desktop's default sound.
    virtual void Beep() = 0;
};
