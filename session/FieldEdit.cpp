/*
 * Plans one edit of a WAD record and later writes it. PlanFieldEdit turns a path and the typed
 * text into a FieldEdit without touching the record, picking a planner by the path's place. The
 * result holds the bytes before and after at a byte offset within one section's array, their
 * texts, and notes on which other keyframes or animations read the same words. ApplyRecordChange
 * then copies either side of that change over the record, so one plan serves both directions. Both
 * sides have the same length, so no array grows or shrinks. The version word belongs to no array
 * and travels under a reserved offset that has to be tested before any array is looked up.
 */
#include "FieldEdit.h"

#include "FieldValueText.h"
#include "RotationText.h"

#include "wad/Keyframes.h"
#include "wad/MeshTree.h"
#include "wad/MovableAnimations.h"
#include "wad/PellomarError.h"
#include "wad/RotationEntry.h"
#include "wad/WadOffsets.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <span>

namespace {

using Bytes = std::vector<std::uint8_t>;

[[noreturn]] void Refuse(const EditPath& path, const std::string& why) { RefuseEdit(path, why); }

std::string Num(std::int64_t v) { return std::to_string(v); }

// The bytes of section `s`'s array (none for the texture bitmap, which no edit sets).
std::span<std::uint8_t> ArrayBytes(TWad& wad, WadSection s) {
    // Stays empty when the section's row is a plain block, so that a Take or an ApplyRecordChange
    // aimed there throws instead of reaching the bitmap.
    std::span<std::uint8_t> bytes;
    ForEachSection([&](const auto& row) {
        if (row.Section != s) return;
        auto& array = row.Array(wad);
        if constexpr (!kIsPlainBlock<decltype(array)>)
            bytes = {reinterpret_cast<std::uint8_t*>(array.data()), array.size() * sizeof(array[0])};
    });
    return bytes;
}
std::span<const std::uint8_t> ArrayBytes(const TWad& wad, WadSection s) {
    // The cast only reuses the lookup above, which writes nothing itself; the bytes go out as
    // const again.
    return ArrayBytes(const_cast<TWad&>(wad), s);
}

Bytes Take(const TWad& wad, WadSection s, std::uint64_t byte, std::uint64_t size) {
    const std::span<const std::uint8_t> all = ArrayBytes(wad, s);
    // A logic_error and not a refusal: the planners check element, group and keyframe first, so a
    // range outside the array is a mistake in the program, not in what the user typed.
    if (byte + size > all.size()) throw std::logic_error("an edit's bytes lie outside their array");
    return Bytes(all.begin() + static_cast<std::ptrdiff_t>(byte), all.begin() + static_cast<std::ptrdiff_t>(byte + size));
}

// A value of `size` bytes in host order.
Bytes HostBytes(std::int64_t value, std::uint32_t size) {
    // Size must be 1, 2 or 4. The casts keep the low bits, so -1 in two bytes becomes 0xFFFF,
    // which ReadHost turns back into -1 for a signed type and into 65535 for an unsigned one.
    Bytes out(size);
    if (size == 1) out[0] = static_cast<std::uint8_t>(value);
    else if (size == 2) {
        const auto v = static_cast<std::uint16_t>(value);
        std::memcpy(out.data(), &v, 2);
    } else {
        const auto v = static_cast<std::uint32_t>(value);
        std::memcpy(out.data(), &v, 4);
    }
    return out;
}

// The inverse of HostBytes. The value is first copied into an unsigned integer of its own width,
// because the bytes carry no sign; only the type says whether the top bit is one.
std::int64_t ReadHost(const Bytes& bytes, IntegerType type) {
    std::int64_t v = 0;
    if (type.Size == 1) v = type.Signed ? std::int64_t{static_cast<std::int8_t>(bytes[0])} : bytes[0];
    else if (type.Size == 2) {
        std::uint16_t u;
        std::memcpy(&u, bytes.data(), 2);
        v = type.Signed ? std::int64_t{static_cast<std::int16_t>(u)} : u;
    } else {
        std::uint32_t u;
        std::memcpy(&u, bytes.data(), 4);
        v = type.Signed ? std::int64_t{static_cast<std::int32_t>(u)} : u;
    }
    return v;
}

// An edit of one integer of `type` at `byte` of section `s`.
FieldEdit PlainEdit(const TWad& wad, const EditPath& path, WadSection s, std::uint64_t byte, IntegerType type,
                    std::string_view text) {
    FieldEdit edit;
    edit.Path = path;
    edit.Change.Section = s;
    edit.Change.Byte = byte;
    edit.Change.Before = Take(wad, s, byte, type.Size);
    // HostBytes narrows without a check, so the value has to be held to the type here, before it
    // is cut to the field's size.
    const std::int64_t value = ValueInRange(path, text, type);
    edit.Change.After = HostBytes(value, type.Size);
    // Both texts are made from integers, not from what was typed, so callers can compare Before
    // with After to tell whether the value changes.
    edit.Before = Num(ReadHost(edit.Change.Before, type));
    edit.After = Num(value);
    return edit;
}

// The section comes from the outline's root line for the kind, so an item's edit lands in the same
// array that the outline lists it from.
WadSection SectionOf(ItemKind kind) { return OutlineRootLines()[RootRowOf(kind)].Section; }

void RequireElement(const EditPath& path, std::int64_t index, std::int32_t count, const char* what) {
    // The message gives the valid range: a count of 3 reads "(0 to 2)". A zero or negative count
    // is shown as 0, without a range.
    if (index < 0 || index >= count)
        Refuse(path, "the WAD has " + Num(std::max(count, 0)) + " " + what + (count > 0 ? " (0 to " + Num(count - 1) + ")" : ""));
}

const char* PluralOf(ItemKind kind) {
    switch (kind) {
    case ItemKind::MeshPointer: return "mesh pointers";
    case ItemKind::Animation: return "animations";
    case ItemKind::StateChange: return "state changes";
    case ItemKind::Dispatch: return "anim dispatches";
    case ItemKind::Command: return "anim command words";
    case ItemKind::Movable: return "movables";
    case ItemKind::StaticMesh: return "static meshes";
    }
    return "";
}

// The run lengths that the record's structure decides, and how to change them.
const char* RunLengthWay(ItemKind kind, std::string_view field) {
    // A non-null result refuses the edit, with this text as the reason. Fields are matched by
    // their outline names, so a field renamed there but not here would fall through to nullptr and
    // become editable.
    if (kind == ItemKind::Movable && field == "NumMeshes")
        return "NumMeshes is the movable's number of meshes, which its mesh pointers, mesh-tree groups and every "
               "keyframe's rotations follow; bring in the object with the meshes wanted (extract, merge)";
    if (kind == ItemKind::Animation && field == "NumStateChanges")
        return "NumStateChanges is the length of the animation's run of state changes; change the runs with "
               "import-animation or merge, then rebuild";
    if (kind == ItemKind::Animation && field == "NumAnimCom")
        return "NumAnimCom is the number of commands in the animation's run of command words; change the runs "
               "with import-animation or merge, then rebuild";
    if (kind == ItemKind::StateChange && field == "NumAnimDispatch")
        return "NumAnimDispatch is the length of the state change's run of dispatches; change the runs with "
               "import-animation or merge, then rebuild";
    return nullptr;
}

// The animation fields whose change lists the keyframes differently.
bool ReshapesKeyframes(ItemKind kind, std::string_view field) {
    // The names must match the outline's, as in RunLengthWay; a name not matched here leaves the
    // edit without its Reshapes mark.
    return kind == ItemKind::Animation && (field == "FrameOffset" || field == "FrameRate" || field == "FrameSize" ||
                                           field == "FrameStart" || field == "FrameEnd");
}

std::span<const std::uint16_t> FramesOf(const TWad& wad) { return wad.Frames; }

// Words [First, End) of Frames that animation `a`'s listed keyframes read;
// empty when it lists none.
struct WordRange {
    std::int64_t First = 0, End = 0;
    // Ends are exclusive, so [10, 19) and [19, 28) do not meet. The default range {0, 0} stands
    // for "reads nothing" and meets no range of frame words.
    bool Meets(const WordRange& o) const { return First < o.End && o.First < End; }
};
WordRange WordsReadByKeyframe(const TWad& wad, const TWadAnimation& an, std::int64_t k) {
    // A keyframe that starts outside the frame data gives the empty range, which WordsReadBy
    // recognises by its End of 0.
    const std::int64_t start = KeyframeStartWord(an, k);
    if (start < 0 || static_cast<std::uint64_t>(start) >= wad.Frames.size()) return {};
    const RotationWalkEnd end = WalkRotations(FramesOf(wad), start, an.FrameSize);
    // Rotation entries can run past FrameSize, and then the longer reach counts: with FrameSize 20
    // and a walk that ends at word 23, the keyframe reads 23 words. The range is cut at the end of
    // Frames.
    return {start, std::min<std::int64_t>(start + std::max<std::int64_t>(end.End, an.FrameSize),
                                          static_cast<std::int64_t>(wad.Frames.size()))};
}
// Walks only the first and the last listed keyframe and takes everything from the first one's
// start to the farther of the two ends as read. Whether the frame count is defined has to be asked
// before the count is used.
WordRange WordsReadBy(const TWad& wad, const TWadAnimation& an) {
    if (!FrameCountDefined(an)) return {};
    const std::int32_t n = ListedFrameCount(an);
    if (n <= 0) return {};
    const WordRange first = WordsReadByKeyframe(wad, an, 0);
    if (first.End == 0) return {};
    // The outline lists keyframes up to the first that leaves the frame
    // data; one past its end reads up to it.
    const WordRange last = WordsReadByKeyframe(wad, an, n - 1);
    return {first.First, last.End == 0 ? static_cast<std::int64_t>(wad.Frames.size()) : std::max(first.End, last.End)};
}

// Animation points into the record's own array, so this is good only while that array is not
// resized or replaced.
struct KeyframeAt {
    const TWadAnimation* Animation = nullptr;
    std::int64_t Start = 0; // its first word in Frames
};

// Every keyframe read and edit by path passes through here. The checks run from the animation to
// its frame count, then to the keyframe and its place in Frames, each relying on the one before.
// KeyframeWordOf indexes Frames with no check of its own and depends on them.
KeyframeAt FindKeyframe(const TWad& wad, const EditPath& path) {
    RequireElement(path, path.Index, wad.AnimationCount, "animations");
    const TWadAnimation& an = wad.Animations[static_cast<std::size_t>(path.Index)];
    if (!FrameCountDefined(an))
        Refuse(path, "the animation's keyframes are not defined (FrameRate 0 with FrameStart " + Num(an.FrameStart) +
                         " and FrameEnd " + Num(an.FrameEnd) + ")");
    const std::int32_t listed = ListedFrameCount(an);
    if (path.Keyframe >= listed)
        Refuse(path, "animation " + Num(path.Index) + " has " + Num(std::max(listed, 0)) + " keyframes");
    const std::int64_t start = KeyframeStartWord(an, path.Keyframe);
    if (start < 0 || !KeyframeInsideFrames(FramesOf(wad), start, an.FrameSize))
        Refuse(path, "the keyframe lies outside the frame data (FrameOffset " + Num(an.FrameOffset) + ")");
    return {&an, start};
}

// The animations other than `self` that read any of `words`, and whether
// another keyframe of `self` reads them as well.
void NoteReaders(const TWad& wad, const EditPath& path, const KeyframeAt& at, WordRange words, FieldEdit& edit) {
    for (std::int64_t b = 0; b < wad.AnimationCount; ++b) {
        if (b == path.Index) continue;
        // An overlap with the whole range of the other animation is enough, whichever of its
        // keyframes reads the words. The list comes out in ascending order of index.
        if (WordsReadBy(wad, wad.Animations[static_cast<std::size_t>(b)]).Meets(words)) edit.AlsoChanges.push_back(b);
    }
    const TWadAnimation& an = *at.Animation;
    const WordRange own{at.Start, at.Start + an.FrameSize};
    // The words count as shared when FrameSize leaves no room for rotations or when they reach
    // outside the keyframe's own stretch. With Start 100 and FrameSize 20 that stretch is [100,
    // 120), so an entry at [119, 121) reaches into what follows.
    bool others = an.FrameSize <= kFirstRotationWord || words.First < own.First || words.End > own.End;
    // The keyframe before can overrun into these words, and the one after can begin inside them;
    // the bounds test skips a neighbour that the animation does not list.
    for (const std::int64_t k : {path.Keyframe - 1, path.Keyframe + 1})
        if (k >= 0 && k < ListedFrameCount(an) && WordsReadByKeyframe(wad, an, k).Meets(words)) others = true;
    // Adds to Reshapes and never clears it: RotationEdit may already have set it before this call.
    edit.Reshapes = edit.Reshapes || others || !edit.AlsoChanges.empty();
}

// Rotation entries.

struct EntryAt {
    std::int64_t Word = 0; // in Frames
    RotationEntry Entry;
};

// The walk hands over each entry's words but not their position, so the position is counted
// alongside by the same entry length. Entries of 2, 1 and 2 words lie 0, 2 and 3 words after the
// first rotation word.
std::vector<EntryAt> EntriesOf(const TWad& wad, const KeyframeAt& at) {
    std::vector<EntryAt> entries;
    std::int64_t word = at.Start + kFirstRotationWord;
    WalkRotationEntries(FramesOf(wad), at.Start, at.Animation->FrameSize, [&](std::uint16_t first, std::uint16_t second) {
        entries.push_back({word, TakeRotationEntry(first, second)});
        word += RotationEntryLength(first);
    });
    return entries;
}

// The number of rotation entries the game reads in a keyframe of animation
// `a`: the meshes of the movable whose animations hold it; -1 for none.
std::int64_t MeshesOfOwner(const TWad& wad, std::int64_t a) {
    const std::int64_t owner = AnimationOwner(wad, a);
    return owner < 0 ? -1 : wad.Movables[static_cast<std::size_t>(owner)].NumMeshes;
}

// Entries that end within `words` when the walk reads them from its start.
std::int64_t WholeEntries(std::span<const std::uint16_t> words) {
    // An entry cut off by the end does not count: lengths 2, 1 and 2 in a span of four words give
    // 2.
    std::int64_t n = 0;
    std::size_t q = 0;
    while (q < words.size()) {
        const std::size_t length = static_cast<std::size_t>(RotationEntryLength(words[q]));
        if (q + length > words.size()) break;
        q += length;
        ++n;
    }
    return n;
}

std::vector<std::uint16_t> Words(const Bytes& bytes) {
    std::vector<std::uint16_t> words(bytes.size() / 2);
    // Copied, since a byte buffer need not be aligned for 16-bit words and is not to be read
    // through a cast.
    std::memcpy(words.data(), bytes.data(), words.size() * 2);
    return words;
}
Bytes BytesOf(const std::vector<std::uint16_t>& words) {
    Bytes bytes(words.size() * 2);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

// Two cases follow. An entry that keeps its length is overwritten in place; one that changes
// between one and two words has the rest of its keyframe shifted, with the keyframe's length kept
// so that later keyframes stay where they are.
FieldEdit RotationEdit(const TWad& wad, const EditPath& path, std::string_view text) {
    const KeyframeAt at = FindKeyframe(wad, path);
    const std::vector<EntryAt> entries = EntriesOf(wad, at);
    if (path.Part >= static_cast<std::int64_t>(entries.size()))
        Refuse(path, "the keyframe has " + Num(static_cast<std::int64_t>(entries.size())) + " rotation entries");
    const EntryAt& old = entries[static_cast<std::size_t>(path.Part)];
    const RotationEntry now = ParseRotation(path, text, old.Entry);
    FieldEdit edit;
    edit.Path = path;
    edit.Before = RotationText(old.Entry);
    edit.After = RotationText(now);
    edit.Change.Section = WadSection::Frames;
    // Second belongs to the entry only in the three-axis form; a single axis takes one word, and
    // the word after it is already the next entry.
    const auto nowWords = now.Axis == RotationAxis::All ? std::vector<std::uint16_t>{now.First, now.Second}
                                                        : std::vector<std::uint16_t>{now.First};
    const std::uint8_t frameSize = at.Animation->FrameSize;
    if (now.Words() == old.Entry.Words()) {
        edit.Change.Byte = static_cast<std::uint64_t>(old.Word) * 2;
        edit.Change.Before = Take(wad, WadSection::Frames, edit.Change.Byte, 2 * static_cast<std::uint64_t>(now.Words()));
        edit.Change.After = BytesOf(nowWords);
        NoteReaders(wad, path, at, {old.Word, old.Word + now.Words()}, edit);
        return edit;
    }
    // Another form: the entries after it move by a word within the keyframe.
    const std::string form = now.Axis == RotationAxis::All ? "the three-axis form (two words)" : "a single axis (one word)";
    if (frameSize <= kFirstRotationWord)
        Refuse(path, "FrameSize " + Num(frameSize) + " leaves the keyframe no rotation words of its own, so the entry cannot take " + form);
    const std::int64_t end = at.Start + frameSize;
    // The shift below takes the old entry out of the words up to the keyframe's end, so the entry
    // must lie wholly before that end.
    if (old.Word + old.Entry.Words() > end)
        Refuse(path, "the entry ends past FrameSize " + Num(frameSize) + ", in the next keyframe, so it cannot take " + form);
    edit.Change.Byte = static_cast<std::uint64_t>(old.Word) * 2;
    // Takes everything from the entry to the keyframe's end, because each of those words may move.
    edit.Change.Before = Take(wad, WadSection::Frames, edit.Change.Byte, static_cast<std::uint64_t>(end - old.Word) * 2);
    const std::vector<std::uint16_t> before = Words(edit.Change.Before);
    std::vector<std::uint16_t> after = nowWords;
    // The new entry, then what followed the old one. With words A B C D, replacing the two-word
    // entry A B by X gives X C D 0; with A B C, replacing the one-word entry A by X Y gives X Y B,
    // and C is dropped. The test further down refuses that when it costs an entry that is needed.
    after.insert(after.end(), before.begin() + old.Entry.Words(), before.end());
    after.resize(before.size(), 0); // a word shorter: a zero word pads the end
    // The entries the game reads must still fit: those of the movable whose
    // animation this is, or else every whole entry the keyframe holds now.
    const std::span<const std::uint16_t> rotations(&wad.Frames[static_cast<std::size_t>(at.Start + kFirstRotationWord)],
                                                   static_cast<std::size_t>(frameSize - kFirstRotationWord));
    const std::int64_t owner = MeshesOfOwner(wad, path.Index);
    const std::int64_t needed = owner >= 0 ? owner : WholeEntries(rotations);
    std::vector<std::uint16_t> keyframe(rotations.begin(), rotations.end());
    // Lays the shifted words over a copy of the rotation words, to count the entries as they would
    // stand after the edit. Both end at the keyframe's end, so the copy fits exactly.
    std::copy(after.begin(), after.end(), keyframe.begin() + (old.Word - at.Start - kFirstRotationWord));
    // Only a growing entry can push another out. Lengths 1, 1, 1, 2 fill five words; widening the
    // first leaves the last cut off, so three whole entries remain of the four needed and the edit
    // is refused.
    if (now.Words() > old.Entry.Words() && WholeEntries(keyframe) < needed)
        Refuse(path, "the keyframe's " + Num(needed) + " rotation entries" +
                         (owner >= 0 ? " (the meshes of its movable)" : "") + " would not fit FrameSize " +
                         Num(frameSize) + " words with this entry in " + form +
                         "; a rebuild of the object with a larger FrameSize (import-animation) makes room");
    edit.Change.After = BytesOf(after);
    edit.Reshapes = true;
    // The range runs to the keyframe's end, not just over the entry, since whoever reads any of
    // the moved words sees a change.
    NoteReaders(wad, path, at, {old.Word, end}, edit);
    return edit;
}

FieldEdit KeyframeWordEdit(const TWad& wad, const EditPath& path, std::string_view text) {
    const KeyframeAt at = FindKeyframe(wad, path);
    // Part counts words from the keyframe's start and Frames holds 16-bit words: with Start 200,
    // part 6 is word 206, at byte 412.
    const std::int64_t word = at.Start + path.Part;
    FieldEdit edit = PlainEdit(wad, path, WadSection::Frames, static_cast<std::uint64_t>(word) * 2, {2, true}, text);
    NoteReaders(wad, path, at, {word, word + 1}, edit);
    return edit;
}

std::string GroupText(const std::int32_t* w) {
    return "(" + Num(w[0]) + "," + Num(w[1]) + "," + Num(w[2]) + "," + Num(w[3]) + ")";
}

// Part picks one word of the group, and -1 means all four at once. Only whole groups can be named,
// so words left over after the last one are out of reach. Either way, just a changed flag (word 0)
// marks the edit as reshaping; x, y and z do not.
FieldEdit MeshTreeEdit(const TWad& wad, const EditPath& path, std::string_view text) {
    const std::int64_t groups = static_cast<std::int64_t>(WholeMeshGroups(wad.MeshTree));
    if (path.Index >= groups)
        Refuse(path, "the mesh tree has " + Num(groups) + " groups of four words" +
                         (groups > 0 ? " (0 to " + Num(groups - 1) + ")" : ""));
    const std::uint64_t first = MeshGroupFirstWord(static_cast<std::size_t>(path.Index));
    const std::int32_t* old = &wad.MeshTree[first];
    FieldEdit edit;
    if (path.Part >= 0) {
        edit = PlainEdit(wad, path, WadSection::MeshTree, (first + static_cast<std::uint64_t>(path.Part)) * 4, {4, true}, text);
        edit.Reshapes = path.Part == 0 && edit.Before != edit.After;
        return edit;
    }
    // The whole group, as its line shows it: "(flag,x,y,z)".
    std::string_view t = Trim(text);
    // The parentheses are optional but come off only as a pair; a single one stays in the text and
    // goes on to the number it touches.
    if (t.size() >= 2 && t.front() == '(' && t.back() == ')') t = t.substr(1, t.size() - 2);
    std::int32_t now[4];
    for (int k = 0; k < 4; ++k) {
        // The fourth value takes all that is left, so in "1,2,3,4,5" the last piece is "4,5",
        // judged as one value and not silently shortened.
        const std::size_t comma = k < 3 ? t.find(',') : t.size();
        if (comma == std::string_view::npos)
            Refuse(path, "write the group as its line shows it: (flag,x,y,z)");
        // Each number is checked under the path of its own word, so a refusal names that word and
        // not the group.
        EditPath word = path;
        word.Part = k;
        now[k] = static_cast<std::int32_t>(ValueInRange(word, t.substr(0, comma), {4, true}));
        // After the last value comma equals the size, and substr from one past the end would
        // throw; the minimum keeps it at an empty rest.
        t = t.substr(std::min(t.size(), comma + 1));
    }
    edit.Path = path;
    edit.Before = GroupText(old);
    edit.After = GroupText(now);
    edit.Change.Section = WadSection::MeshTree;
    edit.Change.Byte = first * 4;
    edit.Change.Before = Take(wad, WadSection::MeshTree, first * 4, 16);
    edit.Change.After.resize(16);
    std::memcpy(edit.Change.After.data(), now, 16);
    edit.Reshapes = now[0] != old[0];
    return edit;
}

FieldEdit FileEdit(const TWad& wad, const EditPath& path, std::string_view text) {
    // An index from 0 up names a section's count, which can be shown (EditValueText) but not set.
    if (path.Index >= 0) {
        const WadSectionInfo& info = kWadSections[static_cast<std::size_t>(path.Index)];
        Refuse(path, std::string(info.CountField) + " is the length of " + info.ArrayField +
                         ", which the file's layout follows; change what the section holds with rebuild, extract, "
                         "merge or import-animation");
    }
    // The version word lies before every section; no array holds it.
    const std::int64_t value = ValueInRange(path, text, {4, true});
    FieldEdit edit;
    edit.Path = path;
    edit.Before = Num(wad.Version);
    edit.After = Num(value);
    // The section is only a filler here: IsVersion looks at the offset alone, and no array offset
    // can be that large.
    edit.Change.Section = WadSection::Textures;
    edit.Change.Byte = std::numeric_limits<std::uint64_t>::max(); // the version
    edit.Change.Before = HostBytes(wad.Version, 4);
    edit.Change.After = HostBytes(value, 4);
    return edit;
}

bool IsVersion(const RecordChange& c) { return c.Byte == std::numeric_limits<std::uint64_t>::max(); }

} // namespace

std::string FieldEdit::Summary() const { return EditPathText(Path) + ": " + Before + " -> " + After; }

// Reads the record and changes nothing; the edit takes effect when its Change goes to
// ApplyRecordChange. Throws the refusal when the path names nothing in this WAD or the value
// cannot be set.
FieldEdit PlanFieldEdit(const TWad& wad, const EditPath& path, std::string_view text) {
    return TranslateOutOfMemory([&] {
        switch (path.Place) {
        case EditPlace::Field: {
            const WadSection s = SectionOf(path.Item);
            RequireElement(path, path.Index, SectionCount(wad, s), PluralOf(path.Item));
            // Asked after the element is known to exist, so a wrong index is reported as such even
            // for a field that cannot be edited.
            if (const char* way = RunLengthWay(path.Item, path.Field->Name)) Refuse(path, way);
            FieldEdit edit = PlainEdit(wad, path, s,
                                       static_cast<std::uint64_t>(path.Index) * SectionInfo(s).ElementSize + path.Field->Offset,
                                       {path.Field->Size, path.Field->Signed}, text);
            // Writing the value that is already there leaves the keyframe list as it is, so it is
            // not marked.
            edit.Reshapes = ReshapesKeyframes(path.Item, path.Field->Name) && edit.Before != edit.After;
            return edit;
        }
        case EditPlace::Word: {
            const WadSection s = SectionOf(path.Item);
            RequireElement(path, path.Index, SectionCount(wad, s), PluralOf(path.Item));
            const std::uint32_t size = SectionInfo(s).ElementSize;
            // The element is the value itself, so its size gives the integer's width. Mesh
            // pointers are read as signed; the other one-value items, such as command words, as
            // unsigned.
            return PlainEdit(wad, path, s, static_cast<std::uint64_t>(path.Index) * size, {size, path.Item == ItemKind::MeshPointer}, text);
        }
        case EditPlace::File: return FileEdit(wad, path, text);
        case EditPlace::MeshTreeWord: return MeshTreeEdit(wad, path, text);
        case EditPlace::KeyframeWord: return KeyframeWordEdit(wad, path, text);
        case EditPlace::Rotation: return RotationEdit(wad, path, text);
        }
        throw std::logic_error("an edit path of no known place");
    });
}

// The current value in the same form as an edit's Before text. Unlike PlanFieldEdit it also
// answers for run lengths and section counts, which can be read but not set.
std::string EditValueText(const TWad& wad, const EditPath& path) {
    switch (path.Place) {
    case EditPlace::Field: {
        const WadSection s = SectionOf(path.Item);
        RequireElement(path, path.Index, SectionCount(wad, s), PluralOf(path.Item));
        const std::span<const std::uint8_t> bytes = ArrayBytes(wad, s);
        return Num(path.Field->Value(bytes.data() + static_cast<std::uint64_t>(path.Index) * SectionInfo(s).ElementSize));
    }
    case EditPlace::Word: {
        const WadSection s = SectionOf(path.Item);
        RequireElement(path, path.Index, SectionCount(wad, s), PluralOf(path.Item));
        return Num(ItemValue(wad, path.Item, static_cast<std::size_t>(path.Index)));
    }
    case EditPlace::File:
        return Num(path.Index < 0 ? wad.Version : SectionCount(wad, static_cast<WadSection>(path.Index)));
    case EditPlace::MeshTreeWord: {
        const std::int64_t groups = static_cast<std::int64_t>(WholeMeshGroups(wad.MeshTree));
        if (path.Index >= groups) Refuse(path, "the mesh tree has " + Num(groups) + " groups");
        const std::int32_t* w = &wad.MeshTree[MeshGroupFirstWord(static_cast<std::size_t>(path.Index))];
        return path.Part < 0 ? GroupText(w) : Num(w[path.Part]);
    }
    // KeyframeWordOf returns the raw unsigned word; the cast shows 65535 as -1, as
    // KeyframeWordEdit does.
    case EditPlace::KeyframeWord: return Num(static_cast<std::int16_t>(KeyframeWordOf(wad, path)));
    case EditPlace::Rotation: return RotationText(RotationEntryOf(wad, path));
    }
    return {};
}

std::uint16_t KeyframeWordOf(const TWad& wad, const EditPath& path) {
    const KeyframeAt at = FindKeyframe(wad, path);
    return wad.Frames[static_cast<std::size_t>(at.Start + path.Part)];
}

RotationEntry RotationEntryOf(const TWad& wad, const EditPath& path) {
    const KeyframeAt at = FindKeyframe(wad, path);
    const std::vector<EntryAt> entries = EntriesOf(wad, at);
    if (path.Part >= static_cast<std::int64_t>(entries.size()))
        Refuse(path, "the keyframe has " + Num(static_cast<std::int64_t>(entries.size())) + " rotation entries");
    return entries[static_cast<std::size_t>(path.Part)].Entry;
}

// Overwrites the bytes in place: After when going forward, Before when taking the edit back. It
// does not compare what is there first; CurrentBytes returns that.
void ApplyRecordChange(TWad& wad, const RecordChange& change, bool forward) {
    const Bytes& bytes = forward ? change.After : change.Before;
    // Has to come before the array lookup: the version's offset is a marker, and its filler
    // section has no bytes to offer, so falling through would throw.
    if (IsVersion(change)) {
        std::memcpy(&wad.Version, bytes.data(), 4);
        return;
    }
    const std::span<std::uint8_t> all = ArrayBytes(wad, change.Section);
    if (change.Byte + bytes.size() > all.size()) throw std::logic_error("an edit's bytes lie outside their array");
    std::memcpy(all.data() + change.Byte, bytes.data(), bytes.size());
}

std::vector<std::uint8_t> CurrentBytes(const TWad& wad, const RecordChange& change) {
    if (IsVersion(change)) return HostBytes(wad.Version, 4);
    // Before and After are equally long, so this length serves to compare with either side.
    return Take(wad, change.Section, change.Byte, change.Before.size());
}

bool ChangesVersion(const RecordChange& change) { return IsVersion(change); }

std::uint64_t FileOffsetOf(const TWad& wad, const RecordChange& change) {
    // The file begins with the version word. Other changes add their offset within the array to
    // where the section's first element lies, worked out from the record as it stands now.
    if (IsVersion(change)) return 0;
    return TWadOffsets(wad).Element(change.Section, 0) + change.Byte;
}

// One index gives "animation 3", two give "animations 3 and 7", three give "animations 3, 7 and
// 9". An empty list leaves just the word, so callers should have at least one.
std::string AnimationList(const std::vector<std::int64_t>& animations) {
    std::string text = animations.size() == 1 ? "animation " : "animations ";
    for (std::size_t i = 0; i < animations.size(); ++i) {
        if (i > 0) text += i + 1 == animations.size() ? " and " : ", ";
        text += Num(animations[i]);
    }
    return text;
}
