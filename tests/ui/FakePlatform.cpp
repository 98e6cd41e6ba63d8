/*
 * The dialog and the name it starts from are recorded before the answer is taken, so a cancelled
 * dialog counts too.
 */
#include "FakePlatform.h"

#include "platform/FileDialogs.h"

std::optional<QString> FakePlatform::RunFileDialog(WadFileDialog& dialog) {
    DialogsRun.append(&dialog);
    DialogStartNames.append(dialog.FileName());
    const QString answer = DialogAnswers.isEmpty() ? QString() : DialogAnswers.takeFirst();
    if (answer.isNull())
        return std::nullopt;
    return answer;
}
