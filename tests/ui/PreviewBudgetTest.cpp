// The window's preview measures a movable's meshes against the session's
// budget before it decodes them, by the render's own measure: mesh pointers
// 4 bytes apart into one large run (decoding them would read the run once
// per pointer) are refused with the budget's reason as the preview's
// problem, and nothing is decoded; the same movable with a few such
// pointers is decoded and drawn as before.
#include "UiTestMain.h"
#include "WindowFixture.h"

#include "preview/PreviewWindow.h"
#include "session/RenderOperation.h"
#include "support/OperationFixtures.h"

#include <QTest>

namespace {

// OverlappingMeshesFixture with one keyframe, so the outline stays small.
WadFixture Overlapping(int pointers) {
    WadFixture f = OverlappingMeshesFixture(pointers);
    f.Animations[0].FrameEnd = 0;
    return f;
}

} // namespace

class PreviewBudgetTest : public QObject {
    Q_OBJECT
private slots:
    void ShowsMeshesPastTheBudgetRefused() {
        WindowFixture f;
        const QString path = f.Write(QStringLiteral("overlapping.wad"), Overlapping(20'000));
        TPellomarMain& w = f.Start({path});
        f.OpenPreview();
        PreviewWindow& p = *w.Preview;
        p.ShowMovable(0);
        const QString problem = p.Problem();
        QVERIFY2(problem.startsWith(QStringLiteral("the meshes of movable 0 would need ")), qPrintable(problem));
        QVERIFY2(problem.contains(QStringLiteral("more than the budget of ")), qPrintable(problem));
        QVERIFY(!p.Subject().HasRig());
        QVERIFY(p.Subject().Meshes().Distinct.empty());
        QVERIFY(p.Subject().Animations().empty());
        // The render refuses the same meshes in the same words, naming the file and the step.
        const WadSession session(path.toStdString());
        try {
            RenderPicture(session, RenderRequest{});
            QFAIL("the render drew the meshes");
        } catch (const PellomarError& e) {
            QCOMPARE(QString::fromStdString(e.what()), QStringLiteral("%1: cannot pose: %2").arg(path, problem));
        }
    }

    void DrawsMeshesWithinTheBudget() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("few.wad"), Overlapping(8))});
        f.OpenPreview();
        PreviewWindow& p = *w.Preview;
        p.ShowMovable(0);
        QVERIFY2(!p.Problem().contains(QStringLiteral("would need")), qPrintable(p.Problem()));
        QVERIFY(p.Subject().HasRig());
        QCOMPARE(p.Subject().Meshes().Count(), std::size_t(8));
    }
};

PELLOMAR_UI_TEST(PreviewBudgetTest);
#include "PreviewBudgetTest.moc"
