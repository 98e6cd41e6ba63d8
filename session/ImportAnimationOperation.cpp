/*
 * Brings one glTF clip into a movable's animations, working on a copy of the record so that a
 * refused import leaves the session's own record as it was. ImportAnimationRecord does the shared
 * work: it checks the request against the WAD, reads and converts the clip, then splices the
 * keyframes into the copy. ImportAnimationInPlace puts that copy into the session, while
 * ImportAnimation writes it out and frees it. InFileStep wraps each stage with the file that its
 * errors concern, and memory estimates are checked against the session's budget ahead of the
 * larger steps.
 */
#include "ImportAnimationOperation.h"

#include "gltf/AnimationImport.h"
#include "gltf/GltfClipFile.h"
#include "objects/AnimationSplice.h"
#include "wad/MovableAnimations.h"
#include "pose/MeshDecode.h"
#include "pose/MovableRig.h"
#include "pose/Textures.h"
#include "pose/KeyframeValues.h"
#include "wad/ByteSource.h"
#include "wad/FilePaths.h"
#include "wad/NumberText.h"
#include "wad/PellomarError.h"
#include "wad/WorkBudget.h"

#include <algorithm>
#include <optional>
#include <span>

namespace {

constexpr const char* kWhat = "the import";

// What reading a glTF file of these bytes holds at most: the file, the
// reader's copy of its buffers, and the parsed JSON (a .glb's JSON chunk, as
// its header gives it, or the whole .gltf), taken at twelve times its text.
std::uint64_t ReadingBytes(std::span<const std::uint8_t> bytes) {
    // For a 1000-byte .glb whose header gives 200 bytes of JSON the result is 2 * 1000 + 12 * 200
    // = 4400; a .gltf of that size counts wholly as JSON and gives 14000.
    std::uint64_t json = bytes.size();
    // Twenty bytes cover the .glb header and the first chunk's header, whose little-endian length
    // starts at byte 12. The minimum with the file's size keeps a false length from inflating the
    // estimate.
    if (bytes.size() >= 20 && bytes[0] == 'g' && bytes[1] == 'l' && bytes[2] == 'T' && bytes[3] == 'F')
        json = std::min<std::uint64_t>(json, std::uint64_t(bytes[12]) | std::uint64_t(bytes[13]) << 8 |
                                                 std::uint64_t(bytes[14]) << 16 | std::uint64_t(bytes[15]) << 24);
    return 2 * std::uint64_t(bytes.size()) + 12 * json;
}

// The glTF file read whole and taken apart, within the budget.
GltfClipFile ReadClipFile(const WadSession& session, const std::string& path) {
    return InFileStep(path, FileStep::Import, [&] {
        FileSource source(path);
        const std::uint64_t size = source.Remaining();
        // Checked twice: the bare size before the buffer is allocated, then the full estimate,
        // which needs the bytes themselves to find the JSON length.
        session.RequireWithinBudget("reading the glTF file", size);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        if (size > 0) source.Read(bytes.data(), bytes.size());
        session.RequireWithinBudget("reading the glTF file", ReadingBytes(bytes));
        return ReadGltfClips(bytes, FolderOf(path), WorkBudget(session.InputBytes()));
    });
}

} // namespace

// Entry i of the list is WAD animation FirstAnimation + i, so a face can turn a chosen row back
// into an index. A movable without animations gives an empty list.
ImportTarget ImportTargetOf(const WadSession& session, std::int64_t movable) {
    const TWad& record = session.CommandRecord();
    return InFileStep(session.Name(), FileStep::Import, [&] {
        // The signed test comes first because the index is later cast to size_t, where a negative
        // one would become huge.
        if (movable < 0 || movable >= std::int64_t(record.Movables.size()))
            throw PellomarError("movable " + Num(movable) + " does not exist: the WAD has " +
                                Num(std::int64_t(record.Movables.size())) + " movables");
        const AnimationRange range = MovableAnimations(record, movable);
        ImportTarget target;
        target.FirstAnimation = range.First;
        for (std::int64_t a = range.First; a < range.End; ++a)
            target.Animations.push_back("Animation " + Num(a) + " (state " + Num(record.Animations[std::size_t(a)].StateId) + ")");
        return target;
    });
}

std::vector<std::string> ClipNamesOf(const WadSession& session, const std::string& clipFile) {
    const GltfClipFile file = ReadClipFile(session, clipFile);
    InFileStep(clipFile, FileStep::Import, [&] {
        // Thrown inside InFileStep so that the message carries the clip file's name.
        if (file.Animations.empty()) throw PellomarError("it holds no animation");
    });
    std::vector<std::string> names;
    for (const ClipAnimation& clip : file.Animations) names.push_back(clip.Name);
    return names;
}

// The caller owns the returned record and must release it with FreeWad or hand it on. The result
// is filled along the way, so after an exception it may already hold the clip's warnings.
TWad ImportAnimationRecord(const WadSession& session, const ImportAnimationRequest& request, ImportAnimationResult& result) {
    const TWad& record = session.CommandRecord();
    const RecordView view = session.CommandView();
    const std::int64_t m = request.Movable;
    // What the WAD refuses, before the glTF file is read.
    const AnimationRange range = InFileStep(session.Name(), FileStep::Import, [&] {
        if (!HasTextureFacts(record))
            throw PellomarError("it is version " + Num(record.Version) +
                                "; animations are imported only into version 129 WADs, the version that is written");
        if (m < 0 || m >= std::int64_t(record.Movables.size()))
            throw PellomarError("movable " + Num(m) + " does not exist: the WAD has " + Num(std::int64_t(record.Movables.size())) +
                                " movables");
        const AnimationRange own = MovableAnimations(record, m);
        if (request.Animation) {
            RequireReplaceable(record, m, *request.Animation);
        } else if (own.Count() == 0) {
            // A new animation needs an existing one: without a requested state, it takes the
            // StateId of the animation at range.First.
            throw PellomarError("movable " + Num(m) + " has no animations to add one after");
        }
        if (request.FrameRate && (*request.FrameRate < 1 || *request.FrameRate > 255))
            throw PellomarError("FrameRate " + Num(*request.FrameRate) + " is not within 1 to 255");
        if (request.State && (*request.State < 0 || *request.State > 0xFFFF))
            throw PellomarError("state " + Num(*request.State) + " is not within 0 to 65535");
        // The keyframes' boxes pose the movable's meshes: overlapping meshes
        // can ask for far more decoding than the file holds, measured before
        // the glTF file is read. A rig that cannot be built is refused by
        // the clip's conversion, as before.
        std::optional<MovableRig> rig;
        try {
            rig = BuildRig(view, m);
        } catch (const PellomarError&) {
        }
        // Stands outside the try above, so that a budget refusal reaches the caller instead of
        // being dropped like a failed rig.
        if (rig)
            session.RequireWithinBudget("the meshes of movable " + Num(m),
                                        session.InputBytes() + RigMeshesDecodeBytes(view.Wad, *rig));
        return own;
    });

    const GltfClipFile file = ReadClipFile(session, request.ClipFile);
    ClipImportOptions options;
    options.Space.Scale = request.Scale;
    // From here on -1 means that a new animation is added, and every step that reads the replaced
    // one tests for a >= 0.
    const std::int64_t a = request.Animation.value_or(-1);
    // A stored FrameRate of 0 is raised to 1, the lowest rate a request may give.
    options.FrameRate = request.FrameRate.value_or(a >= 0 ? std::max<std::int64_t>(1, view.Animations[std::size_t(a)].FrameRate) : 1);
    options.MaxSpan = FrameRoom(record, m, a);
    if (a >= 0)
        InFileStep(session.Name(), FileStep::Import, [&] {
            const std::int64_t meshes = record.Movables[std::size_t(m)].NumMeshes;
            const std::int32_t count = KeyframeCount(view, a);
            // Reserves room before any keyframe is read: 30 keyframes of 15 meshes count as 30 *
            // 16 = 480 MeshAngles. It precedes the inner try, whose catch is meant for unreadable
            // keyframes only.
            session.RequireWithinBudget(kWhat, std::uint64_t(count) * std::uint64_t(meshes + 1) * sizeof(MeshAngles));
            // Keyframes the game cannot read (past the frame data) leave the choice to the clip.
            try {
                for (std::int32_t k = 0; k < count; ++k) options.Replaced.push_back(ReadKeyframe(view, a, k, meshes));
            } catch (const PellomarError&) {
            }
        });
    // Lets the conversion check its own allocations against the same budget. The session is
    // captured by reference, which holds because options is local to this call.
    options.RequireWithinBudget = [&session](const std::string& what, std::uint64_t bytes) {
        session.RequireWithinBudget(what, bytes);
    };
    // Failures here name the glTF file, since they concern the clip; those of the splice below
    // name the WAD.
    const ImportedKeyframes keyframes = InFileStep(request.ClipFile, FileStep::Import, [&] {
        return ConvertClip(file, ChooseClip(file, request.Clip), view, m, options);
    });
    result.Warnings.push_back({request.ClipFile, keyframes.Warnings});

    return InFileStep(session.Name(), FileStep::Import, [&] {
        // The record, its working copy and the new keyframes are held at once.
        session.RequireWithinBudget(kWhat, 2 * SavedWadBytes(record) + 2 * keyframes.Words.size());
        TWad out;
        CopyWad(record, out);
        // The copy is released by hand, so whatever is thrown while splicing must pass through the
        // catch below, which frees it and rethrows.
        try {
            const SplicedKeyframes spliced{keyframes.Span, options.FrameRate, keyframes.FrameSize, keyframes.Count, keyframes.Words};
            std::vector<std::string> warnings;
            if (a >= 0) {
                ReplaceAnimationKeyframes(out, m, a, spliced, warnings);
                result.Animation = a;
            } else {
                // A requested state was checked to lie within 0 to 65535, so the cast keeps its
                // value.
                const std::uint16_t state =
                    std::uint16_t(request.State.value_or(view.Animations[std::size_t(range.First)].StateId));
                result.Animation = AppendAnimation(out, m, state, spliced);
            }
            // Added even when the list is empty, as it is for a new animation, so a finished
            // import adds one entry for each of the two files.
            result.Warnings.push_back({session.Name(), std::move(warnings)});
        } catch (...) {
            FreeWad(out);
            throw;
        }
        return out;
    });
}

// The old record is freed only once the new one is complete; if the import throws, the session
// still holds what it had.
ImportAnimationResult ImportAnimationInPlace(WadSession& session, const ImportAnimationRequest& request) {
    ImportAnimationResult result;
    TWad out = ImportAnimationRecord(session, request, result);
    FreeWad(session.Wad());
    session.Wad() = std::move(out);
    // Made from the record as commands see it: the outline's repairs are in it.
    session.SetRepairsMade(true);
    return result;
}

ImportAnimationResult ImportAnimation(const WadSession& session, const ImportAnimationRequest& request,
                                      const OutputWriter& writer) {
    // Both inputs are compared with the output before any work, so a refused destination costs no
    // conversion.
    OutputWriter::RefuseOverInput(session.Path(), request.Output, FileStep::Save, kWhat);
    OutputWriter::RefuseOverInput(request.ClipFile, request.Output, FileStep::Save, kWhat);
    ImportAnimationResult result;
    TWad out = ImportAnimationRecord(session, request, result);
    try {
        // The new record belongs to this function, which frees it whether the write succeeds or
        // throws; the session's record is not touched.
        writer.Write(request.Output, FileStep::Save, OutputWriter::Words::Reason, [&](ByteSink& sink) { SaveWad(out, sink); });
    } catch (...) {
        FreeWad(out);
        throw;
    }
    FreeWad(out);
    return result;
}
