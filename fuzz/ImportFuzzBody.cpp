// The import target: the input is a glTF file (either encoding), read and
// converted into the movable of a small fixed WAD, then spliced in both ways.
#include "FuzzBodies.h"

#include "gltf/AnimationImport.h"
#include "gltf/GltfClipFile.h"
#include "objects/AnimationSplice.h"
#include "pose/KeyframeValues.h"
#include "support/WadFixture.h"
#include "wad/ByteSink.h"
#include "wad/ByteSource.h"
#include "wad/Keyframes.h"
#include "wad/PellomarError.h"
#include "wad/RecordInvariants.h"
#include "wad/Wad.h"

#include <string>
#include <vector>

namespace {

// Throws FuzzPropertyViolation, which is not a PellomarError, so the catch blocks in FuzzImport
// that accept refusals let a broken property through to the caller.
void Require(bool holds, const std::string& property) {
    if (!holds) throw FuzzPropertyViolation(property);
}

// The keyframes as stored: each keyframe's entries for the rig lie within
// FrameSize, the rest is zero padding, and the record reads them back.
void RequireSpliced(TWad& wad, std::int64_t a, const ImportedKeyframes& k, std::int64_t meshes) {
    // An empty string means the record is in step. This comes first because the checks below index
    // the record's arrays and read its keyframes.
    const std::string broken = SectionOutOfStep(wad);
    Require(broken.empty(), "record out of step after the splice: " + broken);
    const TWadAnimation& animation = wad.Animations[std::size_t(a)];
    Require(animation.FrameEnd - animation.FrameStart == k.Span, "FrameEnd - FrameStart is not the clip's span");
    Require(StoredKeyframeCount(animation) == k.Count, "the stored keyframe count is not the one converted");
    for (std::int64_t f = 0; f < k.Count; ++f) Require(ReadKeyframe(wad, a, f, meshes).Rotations.size() == std::size_t(meshes), "a keyframe lost a rotation");
    MemorySink sink;
    SaveWad(wad, sink);
    TWad back;
    InitWad(back);
    MemorySource source(sink.Bytes());
    Require(LoadWad(back, source), "a spliced record does not load again");
    Require(SameRecords(back, wad), "a spliced record loads as another");
    FreeWad(back);
}

} // namespace

void FuzzImport(FuzzBytes input) {
    // Built once, on the first input, and not changed afterwards. Each call makes its own wad from
    // it, and each splice edits a copy of that wad.
    static const WadFixture fixture = [] {
        WadFixture f = WadFixture::SingleObject(int(kFuzzImportMeshes));
        // A second animation after the first, so that the splice shifts one.
        f.Animations.push_back(f.Animations.front());
        // A byte offset, while Frames holds 16-bit words, hence the factor of two. It must be
        // taken before the words are doubled below: with 10 words the second animation starts at
        // byte 20, where the appended copy begins.
        f.Animations.back().FrameOffset = std::int32_t(2 * f.Frames.size());
        f.Animations.back().FrameStart = f.Animations.back().FrameEnd = 1;
        // Copied first because a vector's insert must not be given iterators into that same
        // vector.
        const std::vector<std::uint16_t> frames = f.Frames;
        f.Frames.insert(f.Frames.end(), frames.begin(), frames.end());
        return f;
    }();
    const TWad wad = fixture.Wad();
    GltfClipFile file;
    try {
        file = ReadGltfClips(input, "", kFuzzImportBytes);
    } catch (const PellomarError&) {
        return;
    }
    // Only the upper bound is required, so a negative Parent passes.
    for (const ClipNode& node : file.Nodes) Require(node.Parent < std::int32_t(file.Nodes.size()), "a parent out of range");
    for (std::size_t c = 0; c < file.Animations.size() && c < 4; ++c) {
        for (const ClipChannel& channel : file.Animations[c].Channels) {
            Require(channel.Node >= 0 && std::size_t(channel.Node) < file.Nodes.size(), "a channel's node out of range");
            Require(!channel.Times.empty(), "a channel without keys");
        }
        ClipImportOptions options;
        // Varies the rate with the clip's index: clips 0 to 3 get rates 1, 2, 3 and 1.
        options.FrameRate = std::int64_t(1 + c % 3);
        options.MaxSpan = FrameRoom(wad, 0, 1);
        // Throws a PellomarError so that a clip over the 8 MiB budget counts as a refusal, like
        // the converter's own, and the loop moves on to the next clip.
        options.RequireWithinBudget = [](const std::string& what, std::uint64_t bytes) {
            if (bytes > kFuzzImportBytes) throw PellomarError(what + " is beyond the fuzz target's budget");
        };
        ImportedKeyframes k;
        try {
            k = ConvertClip(file, c, wad, 0, options);
        } catch (const PellomarError&) {
            continue;
        }
        // Rounds up in integers: a span of 7 at rate 3 gives (7 + 2) / 3 + 1 = 4 keyframes, and a
        // span of 0 still gives one.
        Require(k.Count == (k.Span + options.FrameRate - 1) / options.FrameRate + 1, "the keyframe count is not ceil(span / rate) + 1");
        Require(k.Words.size() == std::size_t(k.Count * k.FrameSize), "the words are not Count x FrameSize");
        // With three meshes, FrameSize lies from kFirstRotationWord + 3 to kFirstRotationWord + 6.
        Require(k.FrameSize >= kFirstRotationWord + kFuzzImportMeshes && k.FrameSize <= kFirstRotationWord + 2 * kFuzzImportMeshes,
                "FrameSize is not that of one or two words per mesh");
        TWad replaced;
        CopyWad(wad, replaced);
        std::vector<std::string> warnings;
        try {
            ReplaceAnimationKeyframes(replaced, 0, 0, {k.Span, options.FrameRate, k.FrameSize, k.Count, k.Words}, warnings);
            RequireSpliced(replaced, 0, k, kFuzzImportMeshes);
            // The fixture starts the second animation at frame 1, so a clip with a span of 30 must
            // move it to 31.
            Require(replaced.Animations[1].FrameStart == wad.Animations[1].FrameStart + k.Span, "the later animation's frames did not shift");
        } catch (const PellomarError&) {
        }
        // Placed after the catch so that a refused splice releases its copy too.
        FreeWad(replaced);
        TWad added;
        // Starts again from the untouched wad, so the outcome of the replacement has no bearing on
        // this splice.
        CopyWad(wad, added);
        try {
            // The returned index tells RequireSpliced which animation holds the new keyframes.
            const std::int64_t a = AppendAnimation(added, 0, 0, {k.Span, options.FrameRate, k.FrameSize, k.Count, k.Words});
            RequireSpliced(added, a, k, kFuzzImportMeshes);
        } catch (const PellomarError&) {
        }
        FreeWad(added);
    }
}
