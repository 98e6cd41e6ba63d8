// The file chosen in the open dialog vanishes or is replaced before the
// window loads it. The window loads what it finds then: a file that is gone
// or no longer a WAD is reported in the error box by name and leaves the
// window empty and usable; a different WAD is simply what is shown.
#include "tree/OutlineModel.h"
#include "platform/PlatformServices.h"
#include "platform/FileDialogs.h"
#include "UiTestMain.h"
#include "WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <functional>
#include <utility>

namespace {

const QString kNotSingle = QStringLiteral(" This version do not support multiple objects WADs");

// The fixture's fake desktop, except that the file the open dialog answers
// with is changed the moment the dialog closes, before the window reads it.
class ChangingDesktop final : public PlatformServices {
public:
    explicit ChangingDesktop(FakePlatform& inner) : inner_(inner) {}
    std::function<void(const QString& chosen)> AfterChoosing;

    std::optional<QString> RunFileDialog(WadFileDialog& dialog) override {
        std::optional<QString> chosen = inner_.RunFileDialog(dialog);
        if (chosen && AfterChoosing) std::exchange(AfterChoosing, {})(*chosen);
        return chosen;
    }
    void ShowError(QWidget* parent, const QString& text) override { inner_.ShowError(parent, text); }
    void Beep() override { inner_.Beep(); }

private:
    FakePlatform& inner_;
};

enum Change { Removed, ReplacedByFolder, ReplacedByTruncatedWad, ReplacedByJunk, ReplacedByOtherWad };

void Apply(Change change, const WindowFixture& f, const QString& chosen) {
    QVERIFY(QFile::remove(chosen));
    switch (change) {
    case Removed: break;
    case ReplacedByFolder: QVERIFY(QDir().mkdir(chosen)); break;
    case ReplacedByTruncatedWad: {
        const std::vector<std::uint8_t> bytes = EditableWad().Bytes();
        f.Write(QFileInfo(chosen).fileName(),
                QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size() / 2)));
        break;
    }
    case ReplacedByJunk: f.Write(QFileInfo(chosen).fileName(), QByteArray("junk", 4)); break;
    case ReplacedByOtherWad: f.Write(QFileInfo(chosen).fileName(), TwoMovablesWad()); break;
    }
}

} // namespace

class FileVanishesTest : public QObject {
    Q_OBJECT
private slots:
    void ChosenFileChangesBeforeItIsLoaded_data() {
        QTest::addColumn<int>("change");
        QTest::newRow("removed") << int(Removed);
        QTest::newRow("replaced by a folder") << int(ReplacedByFolder);
        QTest::newRow("replaced by a truncated WAD") << int(ReplacedByTruncatedWad);
        QTest::newRow("replaced by four bytes") << int(ReplacedByJunk);
        QTest::newRow("replaced by another WAD") << int(ReplacedByOtherWad);
    }

    void ChosenFileChangesBeforeItIsLoaded() {
        QFETCH(int, change);
        WindowFixture f;
        ChangingDesktop desktop(f.Desktop);
        const QString good = f.Write(QStringLiteral("good.wad"), EditableWad());
        const QString chosen = f.Write(QStringLiteral("chosen.wad"), EditableWad());
        f.Window = std::make_unique<TPellomarMain>(desktop, QStringList{good});
        const auto closeFirst = qScopeGuard([&f] { f.Window.reset(); }); // before the desktop it uses
        TPellomarMain& w = *f.Window;
        QVERIFY(w.WadEditable());

        desktop.AfterChoosing = [&](const QString& path) { Apply(static_cast<Change>(change), f, path); };
        f.Desktop.DialogAnswers = {chosen};
        w.MenuItemClick(w.MenuItem01());
        QVERIFY(!desktop.AfterChoosing); // the dialog ran and the file was changed

        QVERIFY(!w.Busy());
        QVERIFY(w.isEnabled());
        if (change == ReplacedByOtherWad) {
            // What is there when the window reads is what it shows.
            QVERIFY(f.Desktop.Errors.isEmpty());
            QCOMPARE(f.FileLabel(), chosen);
            QVERIFY(w.Wad.Loaded);
            QVERIFY(!w.WadEditable());
            QCOMPARE(f.Message(), kNotSingle);
            QCOMPARE(w.Outline().Model().rowCount(f.Find(QStringLiteral("# Movables: "))), 2);
        } else {
            QCOMPARE(f.Desktop.Errors.size(), 1);
            QVERIFY2(f.Desktop.Errors.front().startsWith(chosen + QStringLiteral(": cannot open: ")),
                     qPrintable(f.Desktop.Errors.front()));
            // The WAD shown stays, and still names the next save and dump.
            QCOMPARE(f.FileLabel(), good);
            QCOMPARE(w.OpenDialog->FileName(), good);
            QVERIFY(w.TreeView->model()->rowCount() > 0);
            QVERIFY(w.Wad.Loaded);
            QVERIFY(w.WadEditable());
        }

        // Still usable: the next file opens as usual.
        const qsizetype errors = f.Desktop.Errors.size();
        f.Desktop.DialogAnswers = {good};
        w.MenuItemClick(w.MenuItem01());
        QCOMPARE(f.FileLabel(), good);
        QVERIFY(w.WadEditable());
        QVERIFY(w.TreeView->model()->rowCount() > 0);
        QCOMPARE(f.Desktop.Errors.size(), errors);
        w.PopupMenuPopup({});
        QVERIFY(f.MenuEnabled(2) && f.MenuEnabled(3) && f.MenuEnabled(9));
    }
};

PELLOMAR_UI_TEST(FileVanishesTest);
#include "FileVanishesTest.moc"
