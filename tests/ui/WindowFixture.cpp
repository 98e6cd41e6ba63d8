/*
 * Builds small WAD variants for window tests, writes them into a temporary folder, and drives and
 * reads the window that opens them. Each variant starts from the same single-object fixture and
 * changes only what its test needs. Start must run before the helpers that show, search or query
 * the window, because they dereference Window unchecked; writing files needs no window.
 */
#include "WindowFixture.h"

#include "tree/OutlineModel.h"
#include "window/PanelStatusBar.h"

#include <QAction>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QTest>
#include <QTreeView>

WadFixture EditableWad() { return WadFixture::SingleObject(3); }

// The extra words go at the end, so the words already there keep their positions.
WadFixture UnpackedEditableWad() {
    WadFixture f = WadFixture::SingleObject(3);
    // Words no keyframe reads, which the rebuild's packing drops.
    f.Frames.insert(f.Frames.end(), {0, 0, 0, 0});
    return f;
}

WadFixture DamagedEditableWad() {
    WadFixture f = WadFixture::SingleObject(3);
    f.Animations[0].FrameStart = 1; // ends before it starts: repaired and counted
    f.Animations[0].FrameEnd = 0;
    return f;
}

WadFixture TwoMovablesWad() {
    WadFixture f = WadFixture::SingleObject(3);
    f.Movables.push_back(MovableRec(1, 3));
    f.Movables.back().Animation = -1; // the animation is movable 0's
    return f;
}

WadFixture MovableAndStaticWad() {
    WadFixture f = WadFixture::SingleObject(3);
    f.StaticMeshes.push_back(TWadStaticMesh{});
    return f;
}

WadFixture NoMovableWad() {
    WadFixture f = WadFixture::SingleObject(3);
    f.Movables.clear();
    return f;
}

WadFixture RateZeroWad() {
    WadFixture f = WadFixture::SingleObject(3);
    f.Animations[0].FrameRate = 0;
    f.Animations[0].FrameEnd = 4;
    return f;
}

// A second call builds the new window before the old one is destroyed, and references to the old
// one then dangle.
TPellomarMain& WindowFixture::Start(const QStringList& arguments) {
    Window = std::make_unique<TPellomarMain>(Desktop, arguments);
    return *Window;
}

// Subfolders in the name must already exist, since opening a file does not create them. A failed
// open or a short write ends the whole run through qFatal.
QString WindowFixture::Write(const QString& name, const QByteArray& bytes) const {
    const QString path = PathOf(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

QString WindowFixture::Write(const QString& name, const WadFixture& wad) const {
    const std::vector<std::uint8_t> bytes = wad.Bytes();
    return Write(name, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

bool WindowFixture::ShowActive() {
    Window->show();
    Window->activateWindow();
    return QTest::qWaitForWindowActive(Window.get());
}

// QFAIL returns only from this helper, so the calling test records the failure but carries on.
void WindowFixture::OpenPreview() {
    for (QAction* action : Window->Commands().ShortcutActions())
        if (action->shortcut() == QKeySequence(Qt::Key_F5)) return action->trigger();
    QFAIL("the window has no F5 shortcut");
}

// Scans in node order and gives an invalid index when nothing matches. The colon in a prefix such
// as "Mesh 62: " keeps longer numbers from matching.
QModelIndex WindowFixture::Find(const QString& prefix) const {
    const OutlineStore& store = Window->Outline().Store();
    for (OutlineStore::NodeIndex node = 0; node < store.Count(); ++node) {
        const std::string_view text = store.Text(node);
        if (QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).startsWith(prefix))
            return Window->Outline().Model().IndexOf(node);
    }
    return {};
}

QString WindowFixture::Message() const { return Window->StatusBar->PanelText(1); }
QString WindowFixture::FileLabel() const { return Window->InFileT->text(); }
QColor WindowFixture::FileLabelColour() const { return Window->InFileT->palette().color(QPalette::WindowText); }

// An unlisted number reads as disabled, not as an error.
bool WindowFixture::MenuEnabled(int item) const {
    switch (item) {
    case 1: return Window->MenuItem01()->isEnabled();
    case 2: return Window->MenuItem02()->isEnabled();
    case 3: return Window->MenuItem03()->isEnabled();
    case 9: return Window->MenuItem09()->isEnabled();
    default: return false;
    }
}

// An unreadable file and an empty one both give an empty array.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
