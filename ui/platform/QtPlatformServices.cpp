/*
 * Answers the window's questions with modal Qt dialogs, so a question returns only after the user
 * has answered it. The questions that offer one way to go on share AskToGoOn, while the forms for
 * items, export and import fill a local QDialog and finish it with RunWithOkAndCancel. Cancelling
 * gives the answer that changes nothing: false, Cancel or an empty optional. Nothing is remembered
 * here between calls; a file dialog's last name lives in the dialog the caller passes in.
 */
#include "platform/QtPlatformServices.h"

#include "platform/FileDialogs.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolTip>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

std::optional<QString> QtPlatformServices::RunFileDialog(WadFileDialog& dialog) {
    // With no name kept, the dialog's own selection is left alone.
    if (!dialog.FileName().isEmpty())
        dialog.selectFile(dialog.FileName());
    // Kept in a variable and tested later, so that the clean-up below runs after a cancel as well
    // as after an accept.
    const int result = dialog.exec();
    // The name field's completion list is a window of its own; it must not
    // stay over the main window once the dialog is gone.
    for (QCompleter* completer : dialog.findChildren<QCompleter*>())
        if (completer->popup())
            completer->popup()->hide();
    QToolTip::hideText();
    if (result != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.front();
}

void QtPlatformServices::ShowError(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), text);
}

namespace {

// A question whose one button `accept` goes on and whose Cancel, the
// default, keeps everything as it is.
bool AskToGoOn(QWidget* parent, QMessageBox::Icon icon, const QString& text, const QString& accept) {
    // Cancel is made as a standard button, so it can be named as the default below and also
    // answers Esc or closing the box. Pressing Enter at once therefore declines.
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, QMessageBox::Cancel, parent);
    QPushButton* goOn = box.addButton(accept, QMessageBox::AcceptRole);
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    // For a button added by text, exec() returns no standard button code, so the clicked button
    // itself is compared. Any other way out of the box gives false.
    return box.clickedButton() == goOn;
}

// Ends `dialog`'s layout with OK and Cancel and runs it: whether OK was chosen.
bool RunWithOkAndCancel(QDialog& dialog, QVBoxLayout& layout) {
    // The buttons go in at the end of the layout, so callers add their own widgets first. The
    // local dialog owns the button box through its parent.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // The button box only emits signals; without these two connections neither button would end
    // exec().
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout.addWidget(buttons);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

// Replaces the base class's answer, which shows the error and always declines, with a real choice.
bool QtPlatformServices::AskOpenAnyway(QWidget* parent, const QString& text) {
    return AskToGoOn(parent, QMessageBox::Critical, text, QStringLiteral("Open anyway"));
}

bool QtPlatformServices::AskReplace(QWidget* parent, const QString& text) {
    return AskToGoOn(parent, QMessageBox::Warning, text, QStringLiteral("Replace"));
}

bool QtPlatformServices::AskChangeShared(QWidget* parent, const QString& text) {
    return AskToGoOn(parent, QMessageBox::Question, text, QStringLiteral("Change all"));
}

bool QtPlatformServices::AskReload(QWidget* parent, const QString& text) {
    // Built apart from AskToGoOn because the declining button has its own label here. Its reject
    // role makes it the one Esc and closing the box stand for, so both keep the WAD shown.
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), text, QMessageBox::NoButton, parent);
    QPushButton* reload = box.addButton(QStringLiteral("Reload"), QMessageBox::AcceptRole);
    QPushButton* keep = box.addButton(QStringLiteral("Keep the WAD shown"), QMessageBox::RejectRole);
    box.setDefaultButton(keep);
    box.exec();
    return box.clickedButton() == reload;
}

UnsavedChoice QtPlatformServices::AskSaveChanges(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    // Unlike the other questions, Enter takes the active choice here, since saving loses nothing
    // of the user's changes.
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        return UnsavedChoice::Save;
    case QMessageBox::Discard:
        return UnsavedChoice::Discard;
    // Covers the Cancel button and also Esc or closing the box, which count as Cancel.
    default:
        return UnsavedChoice::Cancel;
    }
}

void QtPlatformServices::ShowInformation(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::information(parent, title, text);
}

std::optional<QList<int>> QtPlatformServices::ChooseItems(QWidget* parent, const QString& title,
                                                           const QStringList& items, const QString& note) {
    // A local dialog: it and its child widgets are destroyed on return, so the answer is copied
    // out of them before that.
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(note, &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* list = new QListWidget(&dialog);
    for (const QString& text : items) {
        // Giving the list to the constructor appends the item and hands over its ownership, so
        // rows keep the order of `items`.
        auto* item = new QListWidgetItem(text, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A check box is drawn only once a state is set. Starting checked, OK pressed at once
        // picks every row.
        item->setCheckState(Qt::Checked);
    }
    layout->addWidget(list);
    if (!RunWithOkAndCancel(dialog, *layout))
        return std::nullopt;
    // Rows come out in ascending order: three items with the middle one unticked give 0 and 2. OK
    // with nothing ticked gives an empty list, which is not the same as the missing value for
    // Cancel.
    QList<int> picked;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->checkState() == Qt::Checked)
            picked.append(row);
    return picked;
}

std::optional<GltfExportChoice> QtPlatformServices::AskGltfExportChoice(QWidget* parent, const QString& title,
                                                                        const GltfExportChoice& proposed) {
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(QStringLiteral("&Animations, counted from the movable's first (0), such as 0,5,100-110; "
                                            "empty for every one:"),
                             &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* animations = new QLineEdit(proposed.Animations, &dialog);
    animations->setPlaceholderText(QStringLiteral("every animation"));
    // The & in a label works as a shortcut only through its buddy: Alt+A then moves to this field.
    label->setBuddy(animations);
    layout->addWidget(animations);
    auto* skin = new QCheckBox(QStringLiteral("&Skin rig: the node tree as the bones of one armature, for Blender"), &dialog);
    skin->setChecked(proposed.Skin);
    layout->addWidget(skin);
    if (!RunWithOkAndCancel(dialog, *layout))
        return std::nullopt;
    // Trimmed so that a field holding only spaces counts as empty, which stands for every
    // animation. The list is passed on as typed, without being parsed here.
    return GltfExportChoice{animations->text().trimmed(), skin->isChecked()};
}

std::optional<AnimationImportChoice> QtPlatformServices::AskAnimationImport(QWidget* parent, const QString& title,
                                                                         const QStringList& clips,
                                                                         const QStringList& animations, int proposed) {
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setMinimumWidth(480); // the title and the clips' names whole
    auto* layout = new QVBoxLayout(&dialog);
    auto* clipLabel = new QLabel(QStringLiteral("&Clip of the glTF file:"), &dialog);
    layout->addWidget(clipLabel);
    auto* clip = new QComboBox(&dialog);
    clip->addItems(clips);
    clipLabel->setBuddy(clip);
    layout->addWidget(clip);
    auto* replace = new QRadioButton(QStringLiteral("&Replace animation:"), &dialog);
    auto* animation = new QComboBox(&dialog);
    animation->addItems(animations);
    animation->setCurrentIndex(std::clamp(proposed, 0, int(animations.size()) - 1));
    auto* add = new QRadioButton(QStringLiteral("&Add as new animation after the movable's last"), &dialog);
    // Set before the connection is made, so no signal reaches the list of animations; it is
    // enabled from the start, which already fits. The two radio buttons share a parent and so
    // exclude each other: choosing to add unchecks this one, and the connection below greys the
    // list out.
    replace->setChecked(true);
    QObject::connect(replace, &QRadioButton::toggled, animation, &QWidget::setEnabled);
    layout->addWidget(replace);
    layout->addWidget(animation);
    layout->addWidget(add);
    if (!RunWithOkAndCancel(dialog, *layout))
        return std::nullopt;
    AnimationImportChoice choice;
    choice.Clip = clip->currentIndex();
    // Replace stays empty when the clip is to be added, and that is how the caller tells the two
    // cases apart.
    if (replace->isChecked()) choice.Replace = animation->currentIndex();
    return choice;
}

void QtPlatformServices::Beep() { QApplication::beep(); }
