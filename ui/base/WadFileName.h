#pragma once
// The file-name rules of the window: which paths count as WAD files, the
// name a save writes to and the name of the text dump.
#include <QString>

#include <string>

// True when the last four characters (the whole name when shorter), with
// ASCII A-Z lowered, are ".wad". Nothing else about the path is tested.
bool HasWadExtension(const QString& path);
// The name a save writes: `path` itself when it passes HasWadExtension,
// otherwise `path` + ".wad".
QString SaveNameFor(const QString& path);
// The dump's name: `path` without its last three characters, + "txt".
QString DumpNameFor(const QString& path);
// A path as the core's file routines take it (the system's 8-bit encoding).
std::string CorePath(const QString& path);
