#pragma once
// The window's one way of running work that may fail: no exception leaves an
// event handler; the caller's undo step puts the window right, then the
// error's text goes to the error box.
#include "Pellomar_Main.h"

#include <QString>

#include <exception>
#include <new>

template <class Work, class Undo>
bool TPellomarMain::Attempt(Work&& work, Undo&& undo) {
    QString text;
    try {
        work();
        return true;
    } catch (const std::bad_alloc&) {
        text = QStringLiteral("Out of memory");
    } catch (const std::exception& error) {
        text = QString::fromLocal8Bit(error.what());
    }
    try {
        undo();
    } catch (const std::bad_alloc&) {
        text += QStringLiteral("\nOut of memory");
    } catch (const std::exception& error) {
        text += QStringLiteral("\n") + QString::fromLocal8Bit(error.what());
    }
    ReportError(text);
    return false;
}
