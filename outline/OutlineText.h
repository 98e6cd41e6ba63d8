#pragma once
// The text dump of an outline: one line per node in pre-order, one tab per
// level of depth, CR LF after every line.
#include <string>

class ByteSink;
class OutlineStore;

// Writes the dump to a file, atomically. Throws PellomarError
// "Cannot create file <path>" or "Stream write error".
void SaveOutlineText(const OutlineStore& store, const std::string& path);
// Writes the dump bytes to any sink (memory, stdout, a test double).
void SaveOutlineText(const OutlineStore& store, ByteSink& sink);
