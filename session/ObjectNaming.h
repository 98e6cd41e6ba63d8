#pragma once
// An object as a user names it to a command of the session: its element
// index or its slot name (objects/ObjectChoice.h), resolved among the
// session's record, and the names objects are listed by. The faces pass
// what was typed; they never resolve a name themselves. The faces list
// objects by what this header brings (ObjectRef, ObjectsOf, ObjectName,
// ObjectFileName), without including the mover's library themselves.
#include "WadSession.h"

#include "objects/ObjectChoice.h"
#include "objects/ObjectFileNames.h"
#include "objects/ObjectMove.h"
#include "wad/PellomarError.h"

#include <cstdint>
#include <optional>
#include <string_view>

// The object `text` names among the objects of `kind` (ChooseObject). A
// refusal names the session's file and `step`: "tut1.wad: cannot export:
// no movable of the WAD is LARA_SKIN (ObjectId 8)".
ObjectChoice ChooseSessionObject(const WadSession& session, ObjectKind kind, std::string_view text, FileStep step);

// The movable whose meshes a command shows the chosen movable with when it
// is given none: LARA asked for by name comes with the WAD's LARA_SKIN
// (pose/Subjects.h, PlayerBodyOf); by index, or any other, with its own.
std::optional<std::int32_t> DefaultMeshesFrom(const TWad& wad, const ObjectChoice& choice);
