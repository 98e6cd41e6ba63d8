#pragma once
// The file an object is written to when every object of a WAD is written
// one file each: "movable-018-object-041.wad", "static-004-object-012.wad"
// (element index, then ObjectId or IdObj, at least three digits each).
#include "ObjectMove.h"

#include <string>

std::string ObjectFileName(const TWad& wad, ObjectRef object, const std::string& extension);
