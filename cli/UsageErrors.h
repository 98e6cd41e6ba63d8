#pragma once
// What is wrong with a command line, all of it at once: every option the
// command does not know (with the nearest one it does, when one is close),
// every option given more often than it may be, then the parser's own
// complaint when it says something else (a missing input, a bad number). The
// parser stops at its first fault; a user who mistyped one option and forgot
// another should not have to run the command twice to learn both.
#include <CLI/CLI.hpp>

#include <string>
#include <vector>

// The command named on the line (the first argument naming one of `app`'s
// subcommands), or null when there is none.
const CLI::App* NamedCommand(const CLI::App& app, int argc, const char* const* argv);

// The nearest of `names` to `typed` when it is close enough to be a slip
// (a few letters changed, missing or swapped); empty when none is.
std::string NearestName(const std::string& typed, const std::vector<std::string>& names);

// The faults of the line for `command` (null: the program's own options),
// one sentence each, in the order given; then `parserError`, unless it only
// repeats what they say. Never empty.
std::vector<std::string> UsageFaults(const CLI::App& app, const CLI::App* command, int argc, const char* const* argv,
                                     const CLI::ParseError& parserError);
