#pragma once
// The one exception type of the project. Its message is what the user sees,
// so it must say which file and what is wrong in words a level builder can act on.
#include <stdexcept>
#include <string>

class PellomarError : public std::runtime_error {
public:
    explicit PellomarError(const std::string& message) : std::runtime_error(message) {}
};
