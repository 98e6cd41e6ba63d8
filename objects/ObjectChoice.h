#pragma once
// An object of a WAD as a user names it, on the command line or in a
// dialog: by its element index ("8") or by the slot name of its ObjectId
// (movable) or IdObj (static mesh), in any letter case ("lara_skin"). The
// one place a name becomes an object, for every face.
#include "ObjectMove.h"

#include <string>
#include <string_view>
#include <vector>

struct ObjectChoice {
    ObjectRef Object;
    bool ByName = false; // chosen by its slot name rather than its index
};

// The slot name of the object's ObjectId or IdObj; empty when the number has
// none or the index is past the record.
std::string_view SlotNameOf(const TWad& wad, ObjectRef object);

// The objects of `kind` whose slot name is `name` (any case), in index order.
std::vector<ObjectRef> ObjectsNamed(const TWad& wad, ObjectKind kind, std::string_view name);

// The object `text` names among the objects of `kind`. Digits are an index,
// taken as they are: whether it exists is the command's own check, as for
// any index. A name must be a slot name of that kind that exactly one object
// of the WAD bears; otherwise PellomarError says which objects bear it, or
// that none does. Text that is neither an index nor a name is refused too.
ObjectChoice ChooseObject(const TWad& wad, ObjectKind kind, std::string_view text);
