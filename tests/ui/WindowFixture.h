#pragma once
// A window under test with its fake desktop and a folder of WAD files written
// from fixtures.
#include "FakePlatform.h"
#include "window/Pellomar_Main.h"
#include "commands/WindowCommands.h"
#include "inspector/Inspector.h"
#include "tree/OutlineView.h"
#include "support/WadFixture.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

// The fixtures the window tests open.
WadFixture EditableWad();          // one movable, no static mesh, three meshes
WadFixture DamagedEditableWad();   // as EditableWad, with one end-before-start animation
WadFixture UnpackedEditableWad();  // as EditableWad, with keyframe words the rebuild drops
WadFixture TwoMovablesWad();
WadFixture MovableAndStaticWad();
WadFixture NoMovableWad();
WadFixture RateZeroWad();          // loads, but its keyframe listing fails

struct WindowFixture {
    QTemporaryDir Folder;
    FakePlatform Desktop;
    std::unique_ptr<TPellomarMain> Window;

    // Creates the window as start-up does, with these command-line arguments.
    TPellomarMain& Start(const QStringList& arguments = {});
    // Writes the fixture's file as `name` in Folder and returns its path.
    QString Write(const QString& name, const WadFixture& wad) const;
    QString Write(const QString& name, const QByteArray& bytes) const;
    QString PathOf(const QString& name) const { return Folder.filePath(name); }
    // Shows the window and waits until it is the active window.
    bool ShowActive();
    // Opens the preview dock as the window-wide F5 does.
    void OpenPreview();

    // Nodes by text: the first node whose text starts with `prefix`.
    QModelIndex Find(const QString& prefix) const;
    QString Message() const;
    QString FileLabel() const;
    QColor FileLabelColour() const;
    bool MenuEnabled(int item) const; // 1, 2, 3 or 9
};

QByteArray ReadFile(const QString& path);
