#pragma once
// The window's one way of running work that may fail: no exception leaves an
// event handler; the caller's undo step puts the window right, then the
// error's text goes to the error box. The work names its file and step
// itself (InFileStep); what reaches here unnamed is shown as it is.
#include "wad/PellomarError.h"

#include <QString>

#include <exception>
#include <new>
#include <stdexcept>
#include <utility>

// The error box's text for what a piece of work threw: a PellomarError as
// it is, storage that could not be had as "Out of memory", a broken contract
// of the program as "internal error: <what>".
inline QString AttemptErrorText(const std::exception_ptr& thrown) {
    try {
        std::rethrow_exception(thrown);
    } catch (const PellomarError& error) {
        return QString::fromLocal8Bit(error.what());
    } catch (const std::bad_alloc&) {
        return QString::fromLatin1(kOutOfMemory.data(), qsizetype(kOutOfMemory.size()));
    } catch (const std::length_error&) {
        return QString::fromLatin1(kOutOfMemory.data(), qsizetype(kOutOfMemory.size()));
    } catch (const std::logic_error& error) {
        return QStringLiteral("internal error: ") + QString::fromLocal8Bit(error.what());
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    }
}

// Runs `work`; when it throws, runs `undo` and then hands the error's text
// to `showError` (the error box). True when `work` finished.
template <class ShowError, class Work, class Undo>
bool AttemptOr(ShowError&& showError, Work&& work, Undo&& undo) {
    QString text;
    try {
        work();
        return true;
    } catch (const std::exception&) {
        text = AttemptErrorText(std::current_exception());
    }
    try {
        undo();
    } catch (const std::exception&) {
        text += QStringLiteral("\n") + AttemptErrorText(std::current_exception());
    }
    showError(text);
    return false;
}

template <class ShowError, class Work>
bool AttemptOr(ShowError&& showError, Work&& work) {
    return AttemptOr(std::forward<ShowError>(showError), std::forward<Work>(work), [] {});
}
