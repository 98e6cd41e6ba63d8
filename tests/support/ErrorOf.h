#pragma once
// The message a piece of work fails with, for tests that compare it.
#include "wad/PellomarError.h"

#include <functional>
#include <string>

// The message of the PellomarError that `action` throws, or "" when it throws none.
inline std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const PellomarError& e) {
        return e.what();
    }
    return "";
}
