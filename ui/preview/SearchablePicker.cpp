#include "preview/SearchablePicker.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>

void MakeSearchable(QComboBox& picker, const QString& placeholder) {
    picker.setEditable(true);
    picker.setInsertPolicy(QComboBox::NoInsert);
    picker.lineEdit()->setPlaceholderText(placeholder);
    picker.lineEdit()->setClearButtonEnabled(true);
    QCompleter* completer = picker.completer();
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setMaxVisibleItems(20);
    // A chosen line shows from its start, not scrolled to its end.
    QObject::connect(&picker, &QComboBox::currentIndexChanged, &picker, [&picker] { picker.lineEdit()->setCursorPosition(0); });
    QObject::connect(picker.lineEdit(), &QLineEdit::editingFinished, &picker, [&picker] {
        // Text that chose nothing gives way to the line that is chosen.
        picker.lineEdit()->setText(picker.itemText(picker.currentIndex()));
        picker.lineEdit()->setCursorPosition(0);
    });
}
