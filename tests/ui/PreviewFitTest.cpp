// The preview's controls at any width: docked beside the outline it fits a
// screen of 800 points (1600 pixels at a scale factor of 2), at its minimum
// size every control shows whole and apart from the others, and where there
// is room each row of controls is one line.
#include "preview/PreviewDock.h"
#include "preview/PreviewWindow.h"
#include "preview/WrappingRow.h"
#include "UiTestMain.h"
#include "WindowFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTest>
#include <QToolButton>

namespace {

QList<QWidget*> Controls(const PreviewWindow& p) {
    return {p.ObjectPicker, p.MeshesPicker, p.AnimationPicker, p.PlayButton,     p.FrameSlider,  p.FrameLabel,
            p.SpeedPicker,  p.AtEndPicker,  p.ViewButton,      p.TexturesButton, p.ObjectButton};
}

bool SameLine(const QWidget* a, const QWidget* b) {
    return a->geometry().top() <= b->geometry().bottom() && b->geometry().top() <= a->geometry().bottom();
}
bool Below(const QWidget* a, const QWidget* b) { return a->geometry().top() > b->geometry().bottom(); }

void LayOutAt(PreviewWindow& p, QSize size) {
    p.resize(size);
    p.layout()->setGeometry(p.rect());
}

} // namespace

class PreviewFitTest : public QObject {
    Q_OBJECT
private slots:
    void DockedBesideTheOutlineItFitsAScreenOf800Points() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("p.wad"), TwoMovablesWad())});
        QVERIFY(f.ShowActive());
        f.OpenPreview();
        QVERIFY(w.PreviewPane && w.PreviewPane->isVisible() && !w.PreviewPane->isFloating());
        // Sizes are in points: a scale factor multiplies them all alike.
        const int separator = w.style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, &w);
        const int least = w.minimumWidth() + separator + w.PreviewPane->minimumSizeHint().width();
        QVERIFY2(least <= 800, qPrintable(QStringLiteral("outline %1 + dock %2").arg(w.minimumWidth()).arg(w.PreviewPane->minimumSizeHint().width())));
    }

    void EveryControlShowsWholeAtAnyWidth() {
        const TWad wad = TwoMovablesWad().Wad();
        QWidget host; // shown, so that its child is laid out as it is resized
        auto& p = *new PreviewWindow(wad, {}, &host);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const QSize least = p.minimumSizeHint(), wide = p.sizeHint();
        QVERIFY2(least.width() < wide.width(), "the rows wrap: narrower than one line of each");
        for (const QSize size : {least, QSize((least.width() + wide.width()) / 2, least.height()), wide}) {
            LayOutAt(p, size);
            const QList<QWidget*> controls = Controls(p);
            for (QWidget* control : controls) {
                const QString where = QStringLiteral("%1 at %2x%3").arg(control->metaObject()->className()).arg(size.width()).arg(size.height());
                QVERIFY2(p.rect().contains(control->geometry()), qPrintable(where));
                QVERIFY2(control->width() >= control->minimumSizeHint().width(), qPrintable(where));
                for (QWidget* other : controls)
                    QVERIFY2(other == control || !control->geometry().intersects(other->geometry()), qPrintable(where));
            }
        }
        // At the width of one line of each row the rows do not wrap.
        LayOutAt(p, wide);
        QVERIFY(SameLine(p.AnimationPicker, p.ObjectPicker));
        QVERIFY(SameLine(p.FrameLabel, p.PlayButton));
        QVERIFY(SameLine(p.ObjectButton, p.SpeedPicker));
        QVERIFY(Below(p.PlayButton, p.ObjectPicker));
        QVERIFY(Below(p.SpeedPicker, p.PlayButton));
        // At its least they do, a label beside its picker.
        LayOutAt(p, least);
        QVERIFY(Below(p.AnimationPicker, p.MeshesPicker));
        QVERIFY(Below(p.MeshesPicker, p.ObjectPicker));
        QVERIFY(Below(p.FrameLabel, p.PlayButton));
        QVERIFY(SameLine(p.FrameSlider, p.PlayButton));
    }

    void ARowWrapsWhatNoLongerFitsAndStretchesTheRest() {
        QWidget host;
        auto* row = new WrappingRow(&host);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        QPushButton a(&host), b(&host), c(&host);
        for (QPushButton* button : {&a, &b, &c}) {
            button->setFixedHeight(20);
            button->setMinimumWidth(100);
            button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        }
        row->AddWidget(&a, 1);
        row->AddWidget(&b);
        row->AddWidget(&c);
        host.show();
        const auto lay = [&](int width) {
            row->setGeometry(QRect(0, 0, width, row->heightForWidth(width)));
            return row->Lines();
        };
        // {width, lines, x of b, y of c, width of a}
        const struct {
            int Width, Lines, BX, CY, AWidth;
        } cases[] = {
            {320, 1, 110, 0, 100},  // one line exactly
            {420, 1, 210, 0, 200},  // the extra 100 to a, the one that stretches
            {319, 2, 219, 30, 209}, // c wraps; a takes the line's rest
            {100, 3, 0, 60, 100},   // one a line
            {50, 3, 0, 60, 100},    // narrower than an item: it keeps its minimum
        };
        for (const auto& c0 : cases) {
            QCOMPARE(lay(c0.Width), c0.Lines);
            QCOMPARE(b.x(), c0.BX);
            QCOMPARE(c.y(), c0.CY);
            QCOMPARE(a.width(), c0.AWidth);
            QCOMPARE(row->heightForWidth(c0.Width), c0.Lines * 20 + (c0.Lines - 1) * 10);
        }
        QCOMPARE(row->minimumSize(), QSize(100, 80));
        QCOMPARE(row->sizeHint(), QSize(320, 20)); // all on one line
        // A hidden widget takes no room.
        b.hide();
        QCOMPARE(lay(210), 1);
        QCOMPARE(c.x(), 110);
    }
};

PELLOMAR_UI_TEST(PreviewFitTest);
#include "PreviewFitTest.moc"
