#pragma once
// Commands that take several files (check, info): each file's output headed
// by its name, or one JSON object per file in an array; a file that fails
// does not stop the others, and the exit status is the worst of them
// (1 beats 3 beats 0). With one file the output is as it always was, but
// that with --json a file that failed is a JSON object naming its error.
#include "CliCommands.h"
#include "JsonWriter.h"

#include <functional>
#include <string>
#include <vector>

// Writes one file's result: text to `io.out`, or members of the object the
// JSON writer has open. Returns the file's exit status; throws PellomarError.
using FileReport = std::function<int(const std::string& file, CliStreams io, JsonWriter* json)>;

int ReportEachFile(const std::vector<std::string>& files, bool json, CliStreams io, const FileReport& report);

// The worse of two exit statuses: an error beats findings, findings beat success.
int WorseExit(int a, int b);
