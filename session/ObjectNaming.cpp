/*
 * Resolves typed object names against a session's record, with failures worded under its file and
 * the caller's step, and gives default meshes only to a movable chosen by name.
 */
#include "ObjectNaming.h"

#include "pose/Subjects.h"

ObjectChoice ChooseSessionObject(const WadSession& session, ObjectKind kind, std::string_view text, FileStep step) {
    return InFileStep(session.Name(), step, [&] { return ChooseObject(session.Wad(), kind, text); });
}

std::optional<std::int32_t> DefaultMeshesFrom(const TWad& wad, const ObjectChoice& choice) {
    if (!choice.ByName || choice.Object.Kind != ObjectKind::Movable) return std::nullopt;
    return PlayerBodyOf(wad, choice.Object.Index);
}
