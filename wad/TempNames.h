#pragma once
// The name of the temporary file a save writes before it replaces the target.
#include <string>

// A fresh candidate next to `target`: hidden, named after the target so that
// a leftover after a crash tells what it was, with a random tag; the name is
// cut so that it stays a valid file name.
std::string TempPathFor(const std::string& target);

// Whether `name` (no folder) is a name that TempPathFor gives for a target
// of the file name `targetName`.
bool IsTempNameOf(const std::string& name, const std::string& targetName);
