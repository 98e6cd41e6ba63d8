#pragma once
// The file an object is written to when every object of a WAD is written
// one file each: "movable-008-object-008-LARA_SKIN.wad",
// "static-000-object-001-PLANT1.wad" (element index, then ObjectId or IdObj,
// at least three digits each, then the slot name where the number has one:
// "movable-109-object-470.wad"). Slot names hold only letters, digits and
// underscores, so the names are portable.
#include "ObjectMove.h"

#include <string>

std::string ObjectFileName(const TWad& wad, ObjectRef object, const std::string& extension);
