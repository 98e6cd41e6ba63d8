#pragma once
// The name of one value that an edit sets, as the command line writes it and
// the window's history shows it: the element by its index and the field by
// its name, e.g. "animation 103 NextAnimation", "dispatch 12 High",
// "movable 0 ObjectId", "command 40", "meshtree 6 y", "meshtree 6", "keyframe 103 5 offset x",
// "keyframe 103 5 box z2", "keyframe 103 5 rotation 3", "wad Version".
// The outline's labels repeat past 99 (they keep their last digits), so an
// index names an element where a label could not.
#include "outline/OutlineLayout.h"

#include <cstdint>
#include <string>
#include <string_view>

enum class EditPlace : std::uint8_t {
    Field,        // a field of an element record: animation, state change, dispatch, movable, static mesh
    Word,         // a one-value item: a mesh pointer or an anim command word
    File,         // a value of the whole file: the version or a section's count
    MeshTreeWord, // one of a mesh-tree group's four words: flag, x, y, z
    KeyframeWord, // one of a keyframe's six box words or three offset words
    Rotation,     // a keyframe's rotation entry: its form and angles
};

struct EditPath {
    EditPlace Place = EditPlace::Field;
    ItemKind Item = ItemKind::Animation;  // Field and Word
    const OutlineField* Field = nullptr;  // Field
    std::int64_t Index = 0;    // element, word, group or animation; File: the WadSection, -1 for Version
    std::int64_t Keyframe = 0; // KeyframeWord and Rotation
    // MeshTreeWord: word 0 to 3, or -1 for the whole group ("(flag,x,y,z)");
    // KeyframeWord: 0 to 8 (the box's six words, the offset's three); Rotation: the entry.
    std::int64_t Part = 0;

    bool operator==(const EditPath&) const = default;
};

// Reads a path (words separated by blanks; names in any case). Throws
// PellomarError saying what is wrong and what is expected.
EditPath ParseEditPath(std::string_view text);
// The path as ParseEditPath reads it back: "animation 103 NextAnimation".
std::string EditPathText(const EditPath& path);
// How paths are written, for usage texts.
extern const char* const kEditPathSyntax;
// Throws PellomarError "<path>: <why>": an edit of `path` that cannot be made.
[[noreturn]] void RefuseEdit(const EditPath& path, const std::string& why);
