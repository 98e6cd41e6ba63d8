/*
 * Turns what a user typed into one object of a WAD. ChooseObject takes one of two paths: digits
 * become an index with no look at the WAD, and other text goes through the slot names to a number,
 * then to the objects whose ObjectId or IdObj equals it. SlotNameOf goes the opposite way, from an
 * object to its name. The WAD is only read, and a text that does not lead to one object is refused
 * with a PellomarError.
 */
#include "ObjectChoice.h"

#include "wad/NumberText.h"
#include "wad/PellomarError.h"
#include "wad/SlotNames.h"

#include <charconv>
#include <cstdint>
#include <optional>

namespace {

// Empty text and a sign both fail, so "-1" goes on to the name check instead of becoming a
// negative index.
bool IsIndex(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

const char* KindWord(ObjectKind kind) { return kind == ObjectKind::Movable ? "movable" : "static mesh"; }
const char* KindWords(ObjectKind kind) { return kind == ObjectKind::Movable ? "movables" : "static meshes"; }

// ASCII letters only, whatever the locale. The result serves the messages; the lookups get the
// text as it was typed.
std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    return upper;
}

// The number of the slot `name` names among those of `kind`.
std::optional<std::int64_t> SlotNumber(ObjectKind kind, std::string_view name) {
    if (kind == ObjectKind::Movable) {
        const auto id = MovableSlotOf(name);
        return id ? std::optional<std::int64_t>(*id) : std::nullopt;
    }
    const auto id = StaticSlotOf(name);
    return id ? std::optional<std::int64_t>(*id) : std::nullopt;
}

} // namespace

std::string_view SlotNameOf(const TWad& wad, ObjectRef object) {
    if (object.Index < 0) return {};
    if (object.Kind == ObjectKind::Movable)
        return std::size_t(object.Index) < wad.Movables.size()
                   ? MovableSlotName(wad.Movables[std::size_t(object.Index)].ObjectId)
                   : std::string_view();
    return std::size_t(object.Index) < wad.StaticMeshes.size()
               ? StaticSlotName(wad.StaticMeshes[std::size_t(object.Index)].IdObj)
               : std::string_view();
}

std::vector<ObjectRef> ObjectsNamed(const TWad& wad, ObjectKind kind, std::string_view name) {
    std::vector<ObjectRef> named;
    const std::optional<std::int64_t> number = SlotNumber(kind, name);
    if (!number) return named;
    if (kind == ObjectKind::Movable) {
        for (std::size_t m = 0; m < wad.Movables.size(); ++m)
            if (wad.Movables[m].ObjectId == *number) named.push_back({kind, std::int64_t(m)});
    } else {
        for (std::size_t s = 0; s < wad.StaticMeshes.size(); ++s)
            if (wad.StaticMeshes[s].IdObj == *number) named.push_back({kind, std::int64_t(s)});
    }
    return named;
}

ObjectChoice ChooseObject(const TWad& wad, ObjectKind kind, std::string_view text) {
    if (IsIndex(text)) {
        std::int64_t index = 0;
        // IsIndex has left digits only, so this fails just for a number too large for 64 bits. No
        // record can have such an index, hence the message that it does not exist.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
        if (error != std::errc() || end != text.data() + text.size())
            throw PellomarError(std::string(KindWord(kind)) + " " + std::string(text) + " does not exist: the WAD has " +
                                Num(std::int64_t(kind == ObjectKind::Movable ? wad.Movables.size() : wad.StaticMeshes.size())) +
                                " " + KindWords(kind));
        return {{kind, index}, false};
    }
    if (!HasSlotNameShape(text))
        throw PellomarError(std::string("'").append(text).append("' is neither an index nor a slot name"));
    const std::string name = Upper(text);
    const std::optional<std::int64_t> number = SlotNumber(kind, text);
    if (!number) {
        // Tried only to make the refusal more helpful: a static mesh's name given where a movable
        // is wanted is told apart from a name of neither kind.
        const bool otherKind = SlotNumber(kind == ObjectKind::Movable ? ObjectKind::Static : ObjectKind::Movable, text).has_value();
        throw PellomarError(name + " is no " + KindWord(kind) + "'s slot name" +
                            (otherKind ? std::string("; it names a ") + KindWord(kind == ObjectKind::Movable ? ObjectKind::Static : ObjectKind::Movable) + "'s slot"
                                       : std::string()));
    }
    const std::vector<ObjectRef> named = ObjectsNamed(wad, kind, text);
    const char* field = kind == ObjectKind::Movable ? "ObjectId" : "IdObj";
    if (named.empty())
        throw PellomarError(std::string("no ") + KindWord(kind) + " of the WAD is " + name + " (" + field + " " +
                            Num(*number) + ")");
    // Several records may carry the same number. Taking the first would be a guess, so all of them
    // are listed with their indices for the user to pick from.
    if (named.size() > 1) {
        std::string list;
        for (const ObjectRef& object : named) list += (list.empty() ? "" : ", ") + ObjectName(wad, object);
        throw PellomarError(Num(std::int64_t(named.size())) + " " + KindWords(kind) + " are " + name + ": " + list +
                            "; name the one you mean by its index");
    }
    return {named.front(), true};
}
