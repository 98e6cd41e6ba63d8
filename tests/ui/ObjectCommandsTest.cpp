// Extract Object and Merge Objects from WAD in the window: the object of the
// selected line into its own file, opened afterwards (a movable's editable,
// a static mesh's not), and a merge of chosen objects that says what it
// replaces and asks before it writes over the WAD shown.
#include "UiTestMain.h"
#include "WindowFixture.h"
#include "support/ObjectWads.h"
#include "tree/OutlineModel.h"

#include <QFile>
#include <QTest>
#include <QTreeView>

namespace {

// The object's line: under "# Movables: " or "# StaticMesh: ".
QModelIndex ObjectLine(const WindowFixture& f, const QString& header, int row) {
    const QModelIndex section = f.Find(header);
    return f.Window->Outline().Model().index(row, 0, section);
}

} // namespace

class ObjectCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void ExtractOpensTheObjectAlone_data() {
        QTest::addColumn<QString>("header");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("warned");
        QTest::newRow("movable with a foreign reference") << "# Movables: " << 1 << true << true;
        QTest::newRow("movable") << "# Movables: " << 0 << true << false;
        QTest::newRow("static mesh") << "# StaticMesh: " << 0 << false << false;
    }
    void ExtractOpensTheObjectAlone() {
        QFETCH(QString, header);
        QFETCH(int, row);
        QFETCH(bool, editable);
        QFETCH(bool, warned);
        WindowFixture f;
        const QString level = f.Write(QStringLiteral("level.wad"), ObjectsFixture());
        TPellomarMain& w = f.Start({level});
        const QModelIndex line = ObjectLine(f, header, row);
        QVERIFY(line.isValid());
        w.TreeView->setCurrentIndex(line);
        const QString out = f.PathOf(QStringLiteral("one.wad"));
        f.Desktop.DialogAnswers = {out};
        w.Commands().ExtractObjectItem->trigger();
        QVERIFY2(f.Desktop.Errors.isEmpty(), qPrintable(f.Desktop.Errors.join('\n')));
        QCOMPARE(f.Desktop.DialogsRun, (QList<const WadFileDialog*>{w.Commands().ObjectDialog}));
        // Proposed beside the WAD shown, named as --all names it.
        QVERIFY(f.Desktop.DialogStartNames.front().endsWith(header.startsWith("# M") ? (row ? "movable-001-object-009-LARA_SKIN_JOINTS.wad" : "movable-000-object-005-GRENADE_GUN_ANIM.wad")
                                                                                     : "static-000-object-003-PLANT3.wad"));
        QCOMPARE(w.ShownFile(), out);
        QCOMPARE(w.Wad.MovableCount + w.Wad.StaticMeshCount, 1);
        QCOMPARE(w.WadEditable(), editable);
        QCOMPARE(f.Desktop.Information.contains(QStringLiteral("Extracted with warnings")), warned);
    }

    void ExtractNeedsAnObjectsLine() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("level.wad"), ObjectsFixture())});
        w.TreeView->setCurrentIndex(f.Find(QStringLiteral("# Textures: ")));
        const int beeps = f.Desktop.Beeps;
        w.Commands().ExtractObjectItem->trigger();
        QVERIFY(f.Desktop.DialogsRun.isEmpty());
        QVERIFY(f.Message().contains(QStringLiteral("select the line of a movable or a static mesh")));
        QCOMPARE(f.Desktop.Beeps, beeps + 1);
    }

    void MergeSaysWhatItReplacesAndAsksBeforeWritingOverTheShownWad() {
        WindowFixture f;
        const QString level = f.Write(QStringLiteral("level.wad"), ObjectsFixture());
        WadFixture one = ObjectsFixture();
        one.Movables[0].ObjectId = 7; // a new movable, and movable 9 and static 3 as the level has them
        const QString source = f.Write(QStringLiteral("source.wad"), one);
        TPellomarMain& w = f.Start({level});
        const QByteArray before = ReadFile(level);

        // Only the new movable is taken; the other two would replace.
        f.Desktop.ChooseAll = false;
        f.Desktop.ChoiceAnswer = QList<int>{0};
        const QString out = f.PathOf(QStringLiteral("merged.wad"));
        f.Desktop.DialogAnswers = {source, out};
        w.Commands().MergeObjectsItem->trigger();
        QVERIFY2(f.Desktop.Errors.isEmpty(), qPrintable(f.Desktop.Errors.join('\n')));
        QCOMPARE(f.Desktop.ChoiceItems.front(),
                 (QStringList{"movable 0 (ObjectId 7, FLARE_ANIM)", "movable 1 (ObjectId 9, LARA_SKIN_JOINTS)",
                              "static 0 (IdObj 3, PLANT3)"}));
        QVERIFY2(f.Desktop.ChoiceNotes.front().endsWith("replaces, of the WAD shown: movable 1 (ObjectId 9, LARA_SKIN_JOINTS), static 0 (IdObj 3, PLANT3)."),
                 qPrintable(f.Desktop.ChoiceNotes.front()));
        QCOMPARE(w.ShownFile(), out);
        QCOMPARE(w.Wad.MovableCount, 3);
        QCOMPARE(+w.Wad.Movables[1].ObjectId, 7u); // a copy: the packed field may be misaligned
        QCOMPARE(ReadFile(level), before);

        // Over the WAD shown only when the user says so.
        w.OpenWad(level);
        f.Desktop.ChooseAll = true;
        f.Desktop.DialogAnswers = {source, level};
        f.Desktop.ReplaceAnswer = false;
        w.Commands().MergeObjectsItem->trigger();
        QCOMPARE(f.Desktop.ReplaceQuestions.size(), 1);
        QVERIFY(f.Desktop.ReplaceQuestions.front().contains(QStringLiteral("is the WAD shown")));
        QCOMPARE(ReadFile(level), before);
        QCOMPARE(w.ShownFile(), level);
    }
};

PELLOMAR_UI_TEST(ObjectCommandsTest);
#include "ObjectCommandsTest.moc"
