#pragma once
// The -o option that dump, fix and rebuild share, and where their bytes go:
// a file, replaced atomically; standard output for "-" (and its other names,
// IsStandardOutputName); a device, a pipe or a terminal, written in place.
#include "session/OutputWriter.h"
#include "wad/PellomarError.h"

#include <CLI/CLI.hpp>

#include <iosfwd>
#include <string>

struct TWad;

// Adds "-o,--output FILE"; an empty name is a usage error (exit 2).
CLI::Option* AddOutputOption(CLI::App& command, std::string& out, const std::string& description);

// Saves the WAD to `out`, or writes its bytes to `standardOutput` for "-";
// throws "<out>: cannot save: <reason>".
void SaveWadTo(const TWad& wad, const std::string& out, std::ostream& standardOutput);

// Refuses an output that is the input file itself, under any name (a link,
// a hard link, another path): writing text over it would destroy the WAD.
// Throws "<out>: cannot dump: it is the input file; ..." (or the step given,
// naming `what` is written: "the dump", "the export").
void RefuseOutputOverInput(const std::string& in, const std::string& out, FileStep step = FileStep::Dump,
                           const std::string& what = "the dump");
