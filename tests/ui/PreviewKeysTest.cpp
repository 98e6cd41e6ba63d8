// Help > Keys lists every key of the preview: the keys of its actions and
// every key its widgets' own key handlers take, with the preview open or not.
#include "preview/PreviewDock.h"
#include "preview/PreviewWindow.h"
#include "preview/TextureView.h"
#include "UiTestMain.h"
#include "WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QSet>
#include <QTest>
#include <QToolButton>

namespace {

// The keys named at the start of Help > Keys' lines ("Enter, Shift+Enter\t...").
QSet<QString> ListedKeys(const QString& keysText) {
    QSet<QString> keys;
    for (const QString& line : keysText.split(QLatin1Char('\n')))
        for (const QString& key : line.section(QLatin1Char('\t'), 0, 0).split(QStringLiteral(", ")))
            keys.insert(key);
    return keys;
}

// Every printable key and every key from Esc to the function keys.
QList<int> CandidateKeys() {
    QList<int> keys;
    for (int key = Qt::Key_Space; key <= Qt::Key_AsciiTilde; ++key) keys << key;
    for (int key = Qt::Key_Escape; key <= Qt::Key_F35; ++key) keys << key;
    return keys;
}

bool Takes(QWidget& widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    press.ignore();
    QApplication::sendEvent(&widget, &press);
    return press.isAccepted();
}

} // namespace

class PreviewKeysTest : public QObject {
    Q_OBJECT
private slots:
    void HelpKeysListsEveryKeyThePreviewTakes() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("p.wad"), TwoMovablesWad())});
        QVERIFY(f.ShowActive());
        const QString before = w.Commands().KeysText(); // the preview not yet made
        f.OpenPreview();
        PreviewWindow& p = *w.Preview;
        QCOMPARE(w.Commands().KeysText(), before);
        const QSet<QString> listed = ListedKeys(before);

        int actions = 0;
        for (const QAction* action : w.PreviewPane->findChildren<QAction*>())
            for (const QKeySequence& key : action->shortcuts()) {
                ++actions;
                QVERIFY2(listed.contains(key.toString(QKeySequence::NativeText)),
                         qPrintable(action->text() + QStringLiteral(": ") + key.toString()));
            }
        QCOMPARE(actions, 6); // 1, 2, 3, K, B and T
        // The tool tips name the same keys.
        QCOMPARE(p.ViewButton->toolTip(),
                 QStringLiteral("View modes: textured (1), flat-shaded (2), wireframe (3), skeleton (K), box (B)"));
        QCOMPARE(p.PlayButton->toolTip(), QStringLiteral("Play or pause (Space)"));
        QVERIFY(p.TexturesButton->toolTip().endsWith(QStringLiteral("rectangles outlined (T)")));

        w.PreviewPane->setFloating(true); // Esc closes the dock only while it floats
        QVERIFY(QTest::qWaitForWindowExposed(w.PreviewPane));
        QSet<QString> taken; // a key a widget does not take goes on to the one around it
        for (QWidget* widget : std::initializer_list<QWidget*>{&p, p.Textures, w.PreviewPane}) {
            for (int key : CandidateKeys()) {
                if (!Takes(*widget, key)) continue;
                const QString name = QKeySequence(key).toString(QKeySequence::NativeText);
                taken << name;
                QVERIFY2(listed.contains(name), qPrintable(QStringLiteral("%1 takes %2").arg(widget->metaObject()->className(), name)));
                if (!w.PreviewPane->isVisible()) w.PreviewPane->show();
            }
        }
        // What the handlers take: playback, the home view, the zoom and Esc.
        const QSet<QString> expected = {QStringLiteral("Space"), QStringLiteral("Left"), QStringLiteral("Right"),
                                        QStringLiteral("Home"),  QStringLiteral("+"),    QStringLiteral("="),
                                        QStringLiteral("-"),     QStringLiteral("Esc")};
        QCOMPARE(taken, expected);
    }
};

PELLOMAR_UI_TEST(PreviewKeysTest);
#include "PreviewKeysTest.moc"
