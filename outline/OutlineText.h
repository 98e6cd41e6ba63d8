#pragma once
// The text dump of an outline: one line per node in pre-order, one tab per
// level of depth, CR LF after every line.
#include "OutlineStore.h"

#include <functional>
#include <string>
#include <string_view>

class ByteSink;
class FileLayer;

// Writes the dump to a file, atomically: a failed dump leaves an existing
// file as it was. Throws PellomarError with the reason only, which says
// whether the file could not be created or not be written ("cannot create
// the file: Permission denied", "cannot write the file: No space left on
// device", "the file is write-protected"); the caller names the file.
void SaveOutlineText(const OutlineStore& store, const std::string& path);
// The same through a given file layer (a test's, to make a call fail).
void SaveOutlineText(const OutlineStore& store, const std::string& path, FileLayer& layer);
// Writes the dump bytes to any sink (memory, stdout, a test double). The
// sink's own error passes through; running out of memory gives "Out of memory".
void SaveOutlineText(const OutlineStore& store, ByteSink& sink);
// The dump's text of one line and every line below it, the line itself at
// depth 0: what a copy of that part of the outline gives.
void SaveSubtreeText(const OutlineStore& store, OutlineStore::NodeIndex first, ByteSink& sink);

// What goes before a line's text, after its tabs (empty for nothing): the
// dump with offsets writes "@<offset>:<size> " before every field line.
using LinePrefix = std::function<std::string_view(OutlineStore::NodeIndex)>;
// The dump with a prefix on the lines `prefix` gives one, to a file
// (atomically, as above) or to a sink.
void SaveOutlineText(const OutlineStore& store, const std::string& path, const LinePrefix& prefix);
void SaveOutlineText(const OutlineStore& store, ByteSink& sink, const LinePrefix& prefix);
