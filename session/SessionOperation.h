#pragma once
// Every command of either face is one operation of the session. The shape,
// the same for each (one file per operation, named by what it does:
// ExtractOperation.h, ExportOperation.h, ...):
//
//   FooResult Foo(WadSession& session, const FooRequest& request, const OutputWriter& writer);
//
// - The request holds plain values that the face parsed (an object, a path,
//   a flag); it names no widget, no option and no stream.
// - Before any work, the operation measures the whole of it (every object
//   of an --all run, what it holds and what it writes) against the
//   session's budget and refuses it at once when it does not fit; it also
//   refuses, before any work, an output that is one of its inputs.
// - It reads the record as commands see it (WadSession::CommandView,
//   CommandRecord), whichever face calls: the same call gives the same bytes.
// - Every file it writes goes through the one writer (OutputWriter.h); it
//   touches no other file.
// - It returns what the face shows: warnings, counts, the lines of a
//   report. Failures are PellomarFileError naming the file and the step, so
//   the face prints or shows them as they are.
// The face (cli/*Command.cpp, the window's commands) parses, calls the
// operation and presents its result; nothing else. So the faces include
// session/ and what they draw or list, not the libraries that do the work.
#include "WadSession.h"
#include "OutputWriter.h"

#include <functional>
#include <string>
#include <vector>

// The warnings of one file, in the order they arose: "<text>", shown by the
// command line as "<file>: warning: <text>".
struct FileWarnings {
    std::string File; // as the session names it
    std::vector<std::string> Texts;
};

// Told before each object of an --all run is worked on: its place (from 1),
// the count and the file it goes to. Empty: nothing is told.
using OperationProgress = std::function<void(std::size_t place, std::size_t count, const std::string& fileName)>;
