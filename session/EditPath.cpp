/*
 * Reads an edit path from text and writes one back as text. Parsing splits the text into words,
 * lets the first word choose the form, and checks the word count before it reads further words.
 * The name tables serve both directions, so their order is part of the numbering that paths carry.
 * Text that fits no form ends in a PellomarError that quotes it and lists the accepted forms.
 * Parsing sees no record, so a well-formed path may still name an element that does not exist.
 */
#include "EditPath.h"

#include "wad/PellomarError.h"
#include "wad/WadLayout.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <iterator>
#include <vector>

// Refuse appends this to each message, so a new form belongs here as well as in ParseEditPath and
// EditPathText.
const char* const kEditPathSyntax =
    "animation|statechange|dispatch|movable|staticmesh N FIELD, command N, meshpointer N, "
    "meshtree GROUP [flag|x|y|z], keyframe ANIMATION FRAME box x1|x2|y1|y2|z1|z2, "
    "keyframe ANIMATION FRAME offset x|y|z, keyframe ANIMATION FRAME rotation MESH, wad Version";

namespace {

// Ties the word a path uses for an element to its kind.
struct KindName {
    std::string_view Name; // as a path writes it
    ItemKind Item;
};
// Searched by name when parsing and by kind when writing, so a kind that a Field or Word path can
// carry needs its entry here.
constexpr std::array<KindName, 7> kKinds{{
    {"animation", ItemKind::Animation},
    {"statechange", ItemKind::StateChange},
    {"dispatch", ItemKind::Dispatch},
    {"movable", ItemKind::Movable},
    {"staticmesh", ItemKind::StaticMesh},
    {"command", ItemKind::Command},
    {"meshpointer", ItemKind::MeshPointer},
}};

// A word's position is the path's Part, which is also its place among the group's four words; the
// order must stay.
constexpr std::array<std::string_view, 4> kMeshTreeWords{"flag", "x", "y", "z"};
// One run for both groups: 0 to 5 are the box, 6 to 8 the offset. EditPathText and the outline
// lookup split at 6 too.
constexpr std::array<std::string_view, 9> kKeyframeWords{"x1", "x2", "y1", "y2", "z1", "z2", "x", "y", "z"};

// Compares without regard to case. The casts matter because std::tolower is undefined for negative
// char values.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Splits at white space, where a run counts as one gap. The words are views into `text` and last
// no longer than it does.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        const std::size_t start = at;
        while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        // White space at the end leaves nothing between start and at, and must not count as a
        // word.
        if (at > start) words.push_back(text.substr(start, at - start));
    }
    return words;
}

[[noreturn]] void Refuse(std::string_view text, const std::string& why) {
    throw PellomarError("\"" + std::string(text) + "\": " + why + " (a path is one of: " + kEditPathSyntax + ")");
}

// The whole word must be a number: "12a" stops early and is refused, "-3" parses but is below 0,
// and a number too large for 64 bits comes back as an error.
std::int64_t IndexWord(std::string_view text, std::string_view word, const char* what) {
    std::int64_t value = -1;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value < 0)
        Refuse(text, std::string("the ") + what + " is a number from 0, not \"" + std::string(word) + "\"");
    return value;
}

// Looks only at names from `first` up to but not including `end`, yet returns the position in the
// whole table: "y" sought from 6 to 9 gives 7. This keeps the offset's words apart from the box's.
template <std::size_t N>
std::int64_t NamedPart(std::string_view text, std::string_view word, const std::array<std::string_view, N>& names,
                       std::size_t first, std::size_t end, const char* what) {
    for (std::size_t i = first; i < end; ++i)
        if (SameName(word, names[i])) return static_cast<std::int64_t>(i);
    // Lists just the range searched, such as "x|y|z" for an offset.
    std::string choices;
    for (std::size_t i = first; i < end; ++i) choices += (i > first ? "|" : "") + std::string(names[i]);
    Refuse(text, std::string("the ") + what + " is " + choices + ", not \"" + std::string(word) + "\"");
}

} // namespace

EditPath ParseEditPath(std::string_view text) {
    const std::vector<std::string_view> w = Words(text);
    if (w.empty()) Refuse(text, "no path");
    EditPath path;
    // Refuse throws, so once this returns, the words up to `n` can be read by index.
    const auto count = [&](std::size_t n, const char* form) {
        if (w.size() != n) Refuse(text, std::string("expected ") + form);
    };
    if (SameName(w[0], "wad")) {
        count(2, "wad FIELD");
        path.Place = EditPlace::File;
        if (SameName(w[1], "Version")) {
            path.Index = -1;
            return path;
        }
        // The section's number becomes the index, as in EditPathOfLine.
        for (int s = 0; s < kWadSectionCount; ++s)
            if (SameName(w[1], kWadSections[static_cast<std::size_t>(s)].CountField)) {
                path.Index = s;
                return path;
            }
        Refuse(text, "the whole file's fields are Version and the section counts");
    }
    if (SameName(w[0], "meshtree")) {
        if (w.size() != 2 && w.size() != 3) Refuse(text, "expected meshtree GROUP [flag|x|y|z]");
        path.Place = EditPlace::MeshTreeWord;
        path.Index = IndexWord(text, w[1], "group");
        // Without a third word the path means the whole group, marked by part -1.
        path.Part = w.size() == 2 ? -1 : NamedPart(text, w[2], kMeshTreeWords, 0, kMeshTreeWords.size(), "word");
        return path;
    }
    if (SameName(w[0], "keyframe")) {
        // Only enough to read w[3] here; each group below checks its exact count.
        if (w.size() < 4) Refuse(text, "expected keyframe ANIMATION FRAME box|offset|rotation ...");
        path.Index = IndexWord(text, w[1], "animation");
        path.Keyframe = IndexWord(text, w[2], "keyframe");
        if (SameName(w[3], "box")) {
            count(5, "keyframe ANIMATION FRAME box x1|x2|y1|y2|z1|z2");
            path.Place = EditPlace::KeyframeWord;
            path.Part = NamedPart(text, w[4], kKeyframeWords, 0, 6, "box word");
        } else if (SameName(w[3], "offset")) {
            count(5, "keyframe ANIMATION FRAME offset x|y|z");
            path.Place = EditPlace::KeyframeWord;
            path.Part = NamedPart(text, w[4], kKeyframeWords, 6, 9, "offset word");
        } else if (SameName(w[3], "rotation")) {
            count(5, "keyframe ANIMATION FRAME rotation MESH");
            path.Place = EditPlace::Rotation;
            path.Part = IndexWord(text, w[4], "rotation entry");
        } else {
            Refuse(text, "a keyframe's groups are box, offset and rotation");
        }
        return path;
    }
    // Accepts the path's own word or the record name from the layout. EditPathText writes the
    // former, so a path read by its record name comes back in the short form.
    const auto kind = std::find_if(kKinds.begin(), kKinds.end(), [&](const KindName& k) {
        return SameName(w[0], k.Name) || SameName(w[0], ItemLayout(k.Item).Record);
    });
    if (kind == kKinds.end()) Refuse(text, "no element is called \"" + std::string(w[0]) + "\"");
    path.Item = kind->Item;
    const OutlineItemLayout& layout = ItemLayout(path.Item);
    // A kind without fields holds a single value, so "command 5" is complete, while the others
    // need a field name as well.
    if (layout.Fields.empty()) {
        count(2, (std::string(kind->Name) + " N").c_str());
        path.Place = EditPlace::Word;
        path.Index = IndexWord(text, w[1], "index");
        return path;
    }
    count(3, (std::string(kind->Name) + " N FIELD").c_str());
    path.Place = EditPlace::Field;
    path.Index = IndexWord(text, w[1], "index");
    // The path keeps a pointer to the layout's field, through which its name, label and value are
    // reached later.
    for (const OutlineField& field : layout.Fields)
        if (SameName(w[2], field.Name)) path.Field = &field;
    if (path.Field == nullptr) {
        std::string names;
        for (const OutlineField& field : layout.Fields) names += (names.empty() ? "" : ", ") + std::string(field.Name);
        Refuse(text, "the fields of " + std::string(layout.Record) + " are " + names);
    }
    return path;
}

// The reverse of ParseEditPath: what it writes for a parsed path can be parsed again.
std::string EditPathText(const EditPath& path) {
    const auto n = [](std::int64_t v) { return std::to_string(v); };
    switch (path.Place) {
    case EditPlace::Field:
    case EditPlace::Word: {
        const auto kind = std::find_if(kKinds.begin(), kKinds.end(), [&](const KindName& k) { return k.Item == path.Item; });
        std::string text = std::string(kind->Name) + " " + n(path.Index);
        // A Word path has no field and ends after the index.
        if (path.Field != nullptr) text += " " + std::string(path.Field->Name);
        return text;
    }
    case EditPlace::File:
        return std::string("wad ") +
               (path.Index < 0 ? "Version" : kWadSections[static_cast<std::size_t>(path.Index)].CountField);
    case EditPlace::MeshTreeWord:
        return "meshtree " + n(path.Index) +
               (path.Part < 0 ? "" : " " + std::string(kMeshTreeWords[static_cast<std::size_t>(path.Part)]));
    case EditPlace::KeyframeWord:
        // Part 7 is not below 6, so it is written as "offset y".
        return "keyframe " + n(path.Index) + " " + n(path.Keyframe) + (path.Part < 6 ? " box " : " offset ") +
               std::string(kKeyframeWords[static_cast<std::size_t>(path.Part)]);
    case EditPlace::Rotation:
        return "keyframe " + n(path.Index) + " " + n(path.Keyframe) + " rotation " + n(path.Part);
    }
    return {};
}

// For a path that already parsed: the message names it in its written form and leaves out the list
// of forms that Refuse adds.
void RefuseEdit(const EditPath& path, const std::string& why) { throw PellomarError(EditPathText(path) + ": " + why); }
