#pragma once
// The desktop as tests answer it: file dialogs return queued answers, the
// error box and the beep are only counted, so no test waits on a modal window.
#include "platform/PlatformServices.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class FakePlatform final : public PlatformServices {
public:
    // Answers of the next dialogs, first first; a null string, or nothing
    // queued, answers "Cancel".
    QStringList DialogAnswers;
    // The file name each dialog run started from, and which dialog it was.
    QStringList DialogStartNames;
    QList<const WadFileDialog*> DialogsRun;
    QStringList Errors;
    // The texts of the error boxes that offered "Open anyway", and the answer they get.
    QStringList BudgetQuestions;
    bool OpenAnywayAnswer = false;
    int Beeps = 0;
    // Called at every beep, to look at the window at that moment.
    std::function<void()> OnBeep;

    std::optional<QString> RunFileDialog(WadFileDialog& dialog) override;
    void ShowError(QWidget*, const QString& text) override { Errors.append(text); }
    bool AskOpenAnyway(QWidget*, const QString& text) override {
        BudgetQuestions.append(text);
        return OpenAnywayAnswer;
    }
    void Beep() override {
        ++Beeps;
        if (OnBeep)
            OnBeep();
    }
};
