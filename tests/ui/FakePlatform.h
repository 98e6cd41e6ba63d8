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
    // The questions asked, and their answers: "Replace?" answers ReplaceAnswer,
    // "save the changes?" SaveChangesAnswer (Discard unless a test says otherwise).
    QStringList ReplaceQuestions;
    bool ReplaceAnswer = false;
    QStringList ReloadQuestions; // "read the changed file again?", answered ReloadAnswer
    bool ReloadAnswer = false;
    QStringList SaveChangesQuestions;
    UnsavedChoice SaveChangesAnswer = UnsavedChoice::Discard;
    QStringList Information; // titles of the information boxes shown
    // The lists offered to choose from, with their notes, and the answer
    // (nothing: Cancel; unset rows: all of them).
    QList<QStringList> ChoiceItems;
    QStringList ChoiceNotes;
    std::optional<QList<int>> ChoiceAnswer = QList<int>{};
    bool ChooseAll = true;
    // The glTF export choices proposed, and the answer (unset: the proposal; nothing: Cancel).
    QList<GltfExportChoice> ExportChoicesProposed;
    std::optional<std::optional<GltfExportChoice>> ExportChoiceAnswer;
    // The animation imports asked: the clips and the movable's animations
    // offered, and the answer (nothing: Cancel).
    QList<QStringList> ImportClipsOffered, ImportAnimationsOffered;
    std::optional<AnimationImportChoice> ImportAnswer;
    int Beeps = 0;
    // Called at every beep, to look at the window at that moment.
    std::function<void()> OnBeep;

    std::optional<QString> RunFileDialog(WadFileDialog& dialog) override;
    void ShowError(QWidget*, const QString& text) override { Errors.append(text); }
    bool AskOpenAnyway(QWidget*, const QString& text) override {
        BudgetQuestions.append(text);
        return OpenAnywayAnswer;
    }
    bool AskReplace(QWidget*, const QString& text) override {
        ReplaceQuestions.append(text);
        return ReplaceAnswer;
    }
    QStringList SharedQuestions; // "change the other animations too?", answered SharedAnswer
    bool SharedAnswer = false;
    bool AskChangeShared(QWidget*, const QString& text) override {
        SharedQuestions.append(text);
        return SharedAnswer;
    }
    bool AskReload(QWidget*, const QString& text) override {
        ReloadQuestions.append(text);
        return ReloadAnswer;
    }
    UnsavedChoice AskSaveChanges(QWidget*, const QString& text) override {
        SaveChangesQuestions.append(text);
        return SaveChangesAnswer;
    }
    void ShowInformation(QWidget*, const QString& title, const QString&) override { Information.append(title); }
    std::optional<QList<int>> ChooseItems(QWidget*, const QString&, const QStringList& items,
                                          const QString& note) override {
        ChoiceItems.append(items);
        ChoiceNotes.append(note);
        if (!ChooseAll || !ChoiceAnswer)
            return ChoiceAnswer;
        QList<int> all;
        for (int row = 0; row < items.size(); ++row)
            all.append(row);
        return all;
    }
    std::optional<GltfExportChoice> AskGltfExportChoice(QWidget*, const QString&, const GltfExportChoice& proposed) override {
        ExportChoicesProposed.append(proposed);
        return ExportChoiceAnswer ? *ExportChoiceAnswer : proposed;
    }
    std::optional<AnimationImportChoice> AskAnimationImport(QWidget*, const QString&, const QStringList& clips,
                                                            const QStringList& animations, int) override {
        ImportClipsOffered.append(clips);
        ImportAnimationsOffered.append(animations);
        return ImportAnswer;
    }
    void Beep() override {
        ++Beeps;
        if (OnBeep)
            OnBeep();
    }
};
