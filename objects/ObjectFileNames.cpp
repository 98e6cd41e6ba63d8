/*
 * Builds an object's file name from its kind, element index, id and, where there is one, slot
 * name.
 */
#include "ObjectFileNames.h"

#include "ObjectChoice.h"

#include <cstdio>

namespace {

std::string Padded(long long value) {
    // Three digits are a minimum: 8 gives "008", 1234 stays "1234".
    char text[32];
    std::snprintf(text, sizeof text, "%03lld", value);
    return text;
}

} // namespace

std::string ObjectFileName(const TWad& wad, ObjectRef object, const std::string& extension) {
    const bool movable = object.Kind == ObjectKind::Movable;
    // The index must be one of an existing record; it is not checked here.
    const long long id = movable ? (long long)wad.Movables[std::size_t(object.Index)].ObjectId
                                 : (long long)wad.StaticMeshes[std::size_t(object.Index)].IdObj;
    const std::string_view slot = SlotNameOf(wad, object);
    std::string name = std::string(movable ? "movable-" : "static-") + Padded(object.Index) + "-object-" + Padded(id);
    if (!slot.empty()) name.append("-").append(slot);
    return name.append(extension);
}
