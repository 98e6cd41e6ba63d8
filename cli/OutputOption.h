#pragma once
// The -o option that the commands that write share. Where their bytes go (a
// file replaced atomically; standard output for "-" and its other names; a
// device, a pipe or a terminal written in place) is the session's writer's
// (session/OutputWriter.h).
#include <CLI/CLI.hpp>

#include <string>

// Adds "-o,--output FILE"; an empty name is a usage error (exit 2).
CLI::Option* AddOutputOption(CLI::App& command, std::string& out, const std::string& description);
