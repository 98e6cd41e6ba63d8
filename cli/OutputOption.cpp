/*
 * Binds the output option to the caller's string and returns it, so that a command can add
 * required() to it.
 */
#include "OutputOption.h"

CLI::Option* AddOutputOption(CLI::App& command, std::string& out, const std::string& description) {
    return command.add_option("-o,--output", out, description + "; - for standard output")
        ->check(CLI::Validator(
            [](const std::string& value) { return value.empty() ? std::string("an empty file name") : std::string(); },
            "FILE"));
}
