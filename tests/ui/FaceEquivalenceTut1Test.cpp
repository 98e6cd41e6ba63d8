// For every object of tut1 the window and pellomar-cli write the session's
// bytes (export, extract, merge with a small WAD both ways), and for every
// tenth object pellomar-screenshot --preview draws the window's preview.
#include "FaceRuns.h"
#include "UiTestMain.h"

#include "support/ObjectWads.h"
#include "support/SharedWads.h"

#include <QFile>
#include <QTest>

#include <filesystem>

class FaceEquivalenceTut1Test : public QObject {
    Q_OBJECT
private slots:
    void EveryObjectOfTut1() {
        if (!std::filesystem::exists(Tut1WadPath()))
            QSKIP(qPrintable(QStringLiteral("tut1.wad not found at %1; test skipped").arg(QString::fromStdString(Tut1WadPath()))));
        WindowFixture f;
        const QString tut1 = f.PathOf(QStringLiteral("tut1.wad"));
        QVERIFY(QFile::copy(QString::fromStdString(Tut1WadPath()), tut1));
        const QString small = f.Write(QStringLiteral("small.wad"), ObjectsFixture());
        f.Start({});
        CompareFacesOf(f, "tut1", tut1, small, 10);
    }
};

PELLOMAR_UI_TEST(FaceEquivalenceTut1Test);
#include "FaceEquivalenceTut1Test.moc"
