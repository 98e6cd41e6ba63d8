#pragma once
// What the window's commands need of the window: the WAD it shows, the flow
// of opening and outlining it, and where the commands' outcomes go. The
// window implements it; the commands see nothing else of it.
#include "base/StatusCodes.h"

#include <QString>

#include <cstdint>

class Inspector;
class OutlineView;
class PlatformServices;
class QMainWindow;
class QToolButton;
class WadFileDialog;
class WadSession;

class CommandHost {
public:
    virtual ~CommandHost() = default;

    // The window the commands' keys work in, and the parent of every dialog and box.
    virtual QMainWindow& Window() = 0;
    virtual PlatformServices& Platform() = 0;
    // The open and save dialogs, whose file names are the WAD shown and its last save.
    virtual WadFileDialog& OpenFileDialog() = 0;
    virtual WadFileDialog& SaveFileDialog() = 0;
    virtual QToolButton& QuickLoadButton() = 0;
    virtual OutlineView& OutlineShown() = 0;
    virtual ::Inspector& InspectorShown() = 0;

    // The session of the WAD shown (`Session()` of the window, over its
    // record `Wad`): the commands read the record and run their operations
    // through it, never the record alone.
    virtual WadSession& RecordSession() = 0;
    // Save, Dump and Rebuild are available (WadEditable).
    virtual bool RecordEditable() const = 0;
    // Edits of the record that its file does not hold yet (any WAD's).
    virtual bool EditsUnsaved() const = 0;
    virtual const QString& FileShown() const = 0;
    // True when another program wrote or removed the file shown since the
    // window read or last saved it.
    virtual bool FileShownChangedOnDisk() const = 0;
    // The outline shown is the quick-load form (section headers, movables and static meshes only).
    virtual bool QuickLoadFormShown() const = 0;
    virtual bool IsBusy() const = 0;
    // What remembers the recent files (false in tests and the screenshot tool).
    virtual bool KeepsSettings() const = 0;

    // The open dialog and the open itself, each asking first about unsaved changes.
    virtual void AskAndOpen() = 0;
    virtual void Open(const QString& path) = 0;
    // A save starts counting the outline's quick fixes afresh (FixCount).
    virtual void ForgetFixCount() = 0;
    // The record now equals the file `path` that a save just wrote.
    virtual void RecordSaved(const QString& path) = 0;
    // The record was rebuilt in place: checked and outlined again, not saved.
    virtual void RecordRebuilt() = 0;
    // View > Full Outline and the Preview command.
    virtual void BuildFullOutline() = 0;
    virtual void OpenPreview() = 0;
    // Opens the preview on animation `a` of the record shown and plays it.
    virtual void PlayInPreview(std::int64_t a) = 0;

    virtual void StartBusy(BusyKind kind) = 0;
    virtual void StopBusy() = 0;
    virtual void Status(StatusCode code) = 0;
    // A command's outcome in the message panel, and an error's text in the error box.
    virtual void Report(const QString& text) = 0;
    virtual void ShowError(const QString& text) = 0;
};
