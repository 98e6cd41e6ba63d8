#pragma once
// The one exception type of the project. Its message is what the user sees,
// so it must say what is wrong in words a level builder can act on; the
// window or the command line adds which file and what failed, once.
//
// A broken internal contract (a record out of step with its counts, a line
// longer than the outline's buffer) is no PellomarError: it is a
// std::logic_error, a fault of the code and never of a file.
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

class PellomarError : public std::runtime_error {
public:
    explicit PellomarError(const std::string& message) : std::runtime_error(message) {}
};

// The message of storage that cannot be had.
inline constexpr std::string_view kOutOfMemory = "Out of memory";

// Runs the body of one of the core's public entry points and turns a failed
// allocation (std::bad_alloc, or std::length_error from a container asked for
// more than it can ever hold) into PellomarError("Out of memory"), preceded
// by "<context>: " when a context is given. Every public entry point does
// this once, where the core hands back to its caller; the functions inside
// let std::bad_alloc pass.
template <class Body>
decltype(auto) TranslateOutOfMemory(Body&& body, std::string_view context = {}) {
    const auto outOfMemory = [context] {
        return PellomarError(context.empty() ? std::string(kOutOfMemory)
                                             : std::string(context) + ": " + std::string(kOutOfMemory));
    };
    try {
        return std::forward<Body>(body)();
    } catch (const std::bad_alloc&) {
        throw outOfMemory();
    } catch (const std::length_error&) {
        throw outOfMemory();
    }
}
