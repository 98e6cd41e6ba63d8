// The error box's text for what a command threw: the window's steps name
// their file already, storage that cannot be had is "Out of memory", and a
// broken contract of the program is shown as the program's fault.
#include "base/Attempt.h"
#include "UiTestMain.h"

#include "wad/PellomarError.h"

#include <QTest>

#include <exception>
#include <functional>
#include <new>
#include <stdexcept>

class AttemptTest : public QObject {
    Q_OBJECT
private slots:
    void EachKindOfErrorHasItsText() {
        const struct {
            const char* what;
            std::function<void()> thrown;
            QString text;
        } cases[] = {
            {"a named step", [] { throw PellomarFileError("w.wad", FileStep::Rebuild, "WAD: x"); },
             QStringLiteral("w.wad: not rebuilt: WAD: x")},
            {"a reason without a file", [] { throw PellomarError("Out of memory"); }, QStringLiteral("Out of memory")},
            {"no storage", [] { throw std::bad_alloc(); }, QStringLiteral("Out of memory")},
            {"a container asked for too much", [] { throw std::length_error("vector::reserve"); },
             QStringLiteral("Out of memory")},
            {"a broken contract", [] { throw std::logic_error("The WAD record is inconsistent: x"); },
             QStringLiteral("internal error: The WAD record is inconsistent: x")},
        };
        for (const auto& c : cases) {
            std::exception_ptr thrown;
            try {
                c.thrown();
            } catch (...) {
                thrown = std::current_exception();
            }
            QVERIFY2(thrown, c.what);
            QCOMPARE(AttemptErrorText(thrown), c.text);
        }
    }
};

PELLOMAR_UI_TEST(AttemptTest);
#include "AttemptTest.moc"
