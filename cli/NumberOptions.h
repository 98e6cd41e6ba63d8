#pragma once
// The numbers the command line takes, read strictly: what a script passes by
// mistake (an empty variable, a sign, "1e3", a number past 32 bits) is bad
// usage naming the option, never a silent 0 or a number clamped to fit.
#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <string_view>

// What is wrong with `text` as an index (a decimal integer from 0 to
// 4294967295, digits only), or "" when nothing is.
std::string IndexProblem(std::string_view text);
// The check of an index option, for ->check(): "--movable: an empty value".
CLI::Validator IndexNumber();

// What is wrong with `text` as an object (an index, or a slot name: a
// letter, then letters, digits and underscores), or "" when nothing is. Text
// that starts as an index would is judged as one, with IndexProblem's words.
std::string ObjectProblem(std::string_view text);
// The check of an option that takes an index or a slot name ("8", "lara_skin").
CLI::Validator IndexOrSlotName();

// A scale: a positive decimal number ("2", "0.5", ".25") or a fraction p/q
// of two ("1/1024", "0.5/512"). Nothing, with `problem` filled, otherwise.
std::optional<double> ParseScale(std::string_view text, std::string& problem);
// The check of a scale option, for ->check().
CLI::Validator ScaleNumber();
