// The import is the export's inverse: every animation of tut1 exported and
// read back gives the stored angles, frame numbers and sizes again.
#include "GltfTestSupport.h"

#include "gltf/AnimationImport.h"
#include "gltf/GltfClipFile.h"
#include "objects/AnimationSplice.h"
#include "pose/MeshDecode.h"
#include "pose/MovableRig.h"
#include "pose/Pose.h"
#include "wad/Keyframes.h"
#include "wad/WadCheck.h"
#include "support/SharedWads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <cstring>
#include <regex>
#include <set>

namespace {

// Builds the name the tests look a clip up by in an exported file, so it has to match the
// exporter's format exactly. The index is padded to at least three digits and never cut: animation
// 7 in state 2 gives "Animation 007 (state 2)", and 1234 keeps its four digits.
std::string ClipName(const TWad& wad, std::int64_t a) {
    char text[64];
    std::snprintf(text, sizeof text, "Animation %03lld (state %d)", static_cast<long long>(a),
                  int(wad.Animations[std::size_t(a)].StateId));
    return text;
}

// The rotation entries of `meshes` meshes from word 9 of a keyframe's words.
std::vector<RotationEntry> Entries(std::span<const std::uint16_t> words, std::size_t meshes) {
    std::vector<RotationEntry> out;
    // Entries vary in length, so the entry of mesh i is reached only by walking those before it.
    // When the words run out early the result is shorter than `meshes`, which SameEntries then
    // reports as a difference.
    std::size_t q = std::size_t(kFirstRotationWord);
    for (std::size_t i = 0; i < meshes && q < words.size(); ++i) {
        // An entry that begins on the last word gets zero as its second word instead of a read
        // past the span.
        const std::uint16_t second = q + 1 < words.size() ? words[q + 1] : 0;
        out.push_back(TakeRotationEntry(words[q], second));
        q += std::size_t(out.back().Words());
    }
    return out;
}

// Compares the stored words, not the rotations they stand for. Two different triples of angles can
// describe one rotation, so a false here is not yet a failure: the round trip test then compares
// the poses.
bool SameEntries(const std::vector<RotationEntry>& a, const std::vector<RotationEntry>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].First != b[i].First || a[i].Second != b[i].Second) return false;
    return true;
}

// Decodes one keyframe for PoseRig. The span needs at least nine words, since words 6 to 8 are
// read without a check.
KeyframeValues ValuesOf(std::span<const std::uint16_t> words, std::size_t meshes) {
    KeyframeValues values;
    // The words are unsigned but hold signed offsets, so each passes through int16: 0xFFFF becomes
    // -1, not 65535.
    values.Offset = {double(std::int16_t(words[6])), double(std::int16_t(words[7])), double(std::int16_t(words[8]))};
    for (const RotationEntry& e : Entries(words, meshes)) values.Rotations.push_back(EntryAngles(e.First, e.Second));
    return values;
}

// The farthest any decoded vertex lies between two poses of the rig.
double LargestVertexMiss(const Pose& a, const Pose& b, const RigMeshes& meshes) {
    double miss = 0;
    for (std::size_t i = 0; i < meshes.Count(); ++i) {
        const DecodedMesh* mesh = meshes.At(i);
        // A mesh that was not decoded has no vertices to compare and adds nothing. If no mesh was
        // decoded the result is 0, the same as a perfect match.
        if (!mesh) continue;
        for (const MeshVertex& v : mesh->Vertices) {
            const Vec3 p{double(v.X), double(v.Y), double(v.Z)};
            // The same vertex goes through both transforms, so the length of the difference is how
            // far the imported pose moves it, in WAD units.
            const Vec3 d = a.Meshes[i].Apply(p) - b.Meshes[i].Apply(p);
            miss = std::max(miss, std::sqrt(Dot(d, d)));
        }
    }
    return miss;
}

struct Tally {
    std::int64_t Animations = 0, Keyframes = 0, SameKeyframes = 0;
    std::vector<std::string> Others;       // keyframes whose entries differ, each with its equivalent pose
    std::vector<double> BoxDistances;      // per keyframe: the largest of the six box words' differences
    // An animation is counted under the first reason that applies, in the order the loop tests
    // them: no keyframes, then keyframes read by another animation, then a FrameSize too short for
    // the rig.
    std::int64_t LeftOutShortFrameSize = 0, LeftOutRead = 0, LeftOutNoKeyframes = 0;
};

TEST(AnimationImportTut1, ExportThenImportGivesBackTheStoredAnglesOfEveryAnimation) {
    SKIP_WITHOUT_TUT1();
    const TWad wad = Repaired(LoadedWad(Tut1WadPath()));
    PageImages pages(wad);
    Tally tally;
    for (std::int64_t m = 0; m < std::int64_t(wad.Movables.size()); ++m) {
        const MovableRig rig = BuildRig(wad, m);
        if (rig.Animations.Count() == 0) continue;
        const std::size_t meshes = rig.Meshes.size();
        const RigMeshes decoded = DecodeRigMeshes(wad, rig);
        const ExportedFile exported = ExportObject(wad, {ObjectKind::Movable, m}, ExportOptions{}, pages);
        const GltfClipFile file = ReadGltfClips(exported.Bytes, "", 1u << 30);
        std::map<std::string, std::size_t> clips;
        // Clips are found by name because the export may leave animations out, so a clip's
        // position need not follow the animation's index. Were a name to occur twice, the later
        // clip would win.
        for (std::size_t c = 0; c < file.Animations.size(); ++c) clips[file.Animations[c].Name] = c;
        for (std::int64_t a = rig.Animations.First; a < rig.Animations.End; ++a) {
            const TWadAnimation& record = wad.Animations[std::size_t(a)];
            const std::string name = "animation " + std::to_string(a);
            // The order matters: the keyframe count is asked for only once the frame count is
            // known to be defined.
            if (!FrameCountDefined(record) || StoredKeyframeCount(record) == 0 || record.FrameSize == 0) {
                ++tally.LeftOutNoKeyframes;
                continue;
            }
            // When another animation reads these keyframes too, the words do not belong to this
            // record alone, so it is left out of the comparison.
            if (!AnimationsReadingKeyframesOf(wad, a).empty()) {
                ++tally.LeftOutRead;
                continue;
            }
            const std::int64_t count = StoredKeyframeCount(record);
            const std::int64_t begin = KeyframeStartWord(record, 0);
            // Keyframes whose entries for the rig run past FrameSize belong to another object.
            bool fits = begin + count * record.FrameSize <= std::int64_t(wad.Frames.size());
            // Walks every keyframe's entries and requires them to end within that keyframe. With
            // begin 100, FrameSize 12 and three entries of 2, 1 and 2 words, the walk starts at
            // 109 and ends at 114, past the limit of 112, so the animation is left out. Ending
            // exactly on the limit is allowed. If the block already runs past Frames the loop does
            // not start.
            for (std::int64_t k = 0; fits && k < count; ++k) {
                std::int64_t q = begin + k * record.FrameSize + kFirstRotationWord;
                for (std::size_t i = 0; i < meshes && q < std::int64_t(wad.Frames.size()); ++i)
                    q += RotationEntryLength(wad.Frames[std::size_t(q)]);
                fits = q <= begin + (k + 1) * record.FrameSize;
            }
            if (!fits) {
                ++tally.LeftOutShortFrameSize;
                continue;
            }
            // This has to stop the test: indexing the map with an absent name below would insert
            // it with clip 0, and a different animation would be imported without notice.
            ASSERT_TRUE(clips.count(ClipName(wad, a))) << name << " is missing from the export";
            ClipImportOptions options;
            // A stored rate of 0 counts as 1. The same value gives the keyframe times in the
            // comparison loop below, so import and comparison agree on which frame a keyframe
            // falls.
            options.FrameRate = std::max<std::int64_t>(1, record.FrameRate);
            options.MaxSpan = FrameRoom(wad, m, a);
            for (std::int64_t k = 0; k < count; ++k) options.Replaced.push_back(ReadKeyframe(wad, a, k, std::int64_t(meshes)));
            const ImportedKeyframes back = ConvertClip(file, clips[ClipName(wad, a)], wad, m, options);
            ++tally.Animations;
            // The span is the distance between the first and last frame, not the number of frames:
            // FrameStart 10 and FrameEnd 25 give 15.
            const std::int64_t span = std::int64_t(record.FrameEnd) - record.FrameStart;
            // Span and count stop the test on a mismatch because the loop below relies on both to
            // index the imported words. A differing FrameSize is only reported, as each side is
            // stepped through with its own.
            ASSERT_EQ(back.Span, span) << name;
            ASSERT_EQ(back.Count, count) << name;
            EXPECT_EQ(back.FrameSize, record.FrameSize) << name;
            // Stored keyframes can lie past FrameEnd, where the clip has no time for them, so they
            // are not compared. With 5 keyframes, rate 4 and span 13, keyframes 0 to 3 fall on
            // frames 0, 4, 8 and 12, and keyframe 4 at frame 16 is left out.
            for (std::int64_t k = 0; k < count && k * options.FrameRate <= span; ++k) {
                const std::span<const std::uint16_t> original(wad.Frames.data() + begin + k * record.FrameSize,
                                                              std::size_t(record.FrameSize));
                const std::span<const std::uint16_t> imported(back.Words.data() + k * back.FrameSize,
                                                              std::size_t(back.FrameSize));
                ++tally.Keyframes;
                double box = 0;
                // The six box words are signed too. Their difference is only gathered for the
                // printed summary: no expectation is set on it, unlike the offset and the
                // rotations.
                for (int j = 0; j < 6; ++j) box = std::max(box, std::abs(double(std::int16_t(original[std::size_t(j)])) - std::int16_t(imported[std::size_t(j)])));
                tally.BoxDistances.push_back(box);
                // The offset words must match bit for bit. Copying them into vectors lets the
                // assertion compare all three at once and print them when they differ.
                ASSERT_EQ(std::vector<std::uint16_t>(original.begin() + 6, original.begin() + 9),
                          std::vector<std::uint16_t>(imported.begin() + 6, imported.begin() + 9))
                    << name << " keyframe " << k << ": the offset";
                const std::vector<RotationEntry> want = Entries(original, meshes), got = Entries(imported, meshes);
                if (SameEntries(want, got)) {
                    ++tally.SameKeyframes;
                    continue;
                }
                // Another triple of the same rotation: the pose must agree.
                const double miss = LargestVertexMiss(PoseRig(rig, ValuesOf(original, meshes)),
                                                      PoseRig(rig, ValuesOf(imported, meshes)), decoded);
                // The words differ, so what counts is where the vertices end up: none may move by
                // 0.01 units or more.
                EXPECT_LT(miss, 0.01) << name << " keyframe " << k;
                std::string which;
                // Lists just the meshes whose words differ, so the summary shows which triple was
                // stored and which came back.
                for (std::size_t i = 0; i < std::min(want.size(), got.size()); ++i)
                    if (want[i].First != got[i].First || want[i].Second != got[i].Second) {
                        char text[96];
                        std::snprintf(text, sizeof text, " mesh %zu: stored %04x %04x, imported %04x %04x", i, want[i].First,
                                      want[i].Second, got[i].First, got[i].Second);
                        which += text;
                    }
                tally.Others.push_back(name + " keyframe " + std::to_string(k) + which + " (vertices within " +
                                       std::to_string(miss) + ")");
            }
        }
    }
    // Sorted for the median printed below. With an even number of values the element at size / 2
    // is the upper of the two middle ones, for example the third of four.
    std::sort(tally.BoxDistances.begin(), tally.BoxDistances.end());
    const auto within32 = std::count_if(tally.BoxDistances.begin(), tally.BoxDistances.end(), [](double d) { return d <= 32; });
    std::printf("round trip: %lld animations, %lld keyframes, %lld with identical rotation entries; left out: %lld without "
                "keyframes, %lld read by another, %lld whose FrameSize is short for the rig\n",
                static_cast<long long>(tally.Animations), static_cast<long long>(tally.Keyframes),
                static_cast<long long>(tally.SameKeyframes), static_cast<long long>(tally.LeftOutNoKeyframes),
                static_cast<long long>(tally.LeftOutRead), static_cast<long long>(tally.LeftOutShortFrameSize));
    std::printf("boxes: stored against posed, within 32 units in %lld of %lld keyframes, median %.1f\n",
                static_cast<long long>(within32), static_cast<long long>(tally.BoxDistances.size()),
                tally.BoxDistances.empty() ? 0.0 : tally.BoxDistances[tally.BoxDistances.size() / 2]);
    for (const std::string& other : tally.Others) std::printf("  other triple: %s\n", other.c_str());
    // Keeps the test from passing on almost nothing: if the reasons for leaving animations out
    // caught nearly all of them, the share below would still hold, even as 0 of 0.
    ASSERT_GT(tally.Keyframes, 1000);
    // Up to one keyframe in a hundred may come back as another triple; each of those has already
    // passed the pose check above.
    EXPECT_GE(double(tally.SameKeyframes), 0.99 * double(tally.Keyframes));
}

TEST(AnimationImportTut1, ReplacingAnAnimationByItsOwnExportKeepsTheRecordAndItsCheck) {
    SKIP_WITHOUT_TUT1();
    const TWad wad = Repaired(LoadedWad(Tut1WadPath()));
    PageImages pages(wad);
    // A finding as the check words it, without the word it quotes: the
    // padding after a keyframe's last entry is zero now, where tut1 holds
    // other values that nothing reads.
    const auto kind = [](const WadFinding& f) { return std::regex_replace(FormatFinding(f), std::regex(R"(\] \d+ starts)"), "] starts"); };
    // A set of wordings, so it does not matter how often a finding occurs. Only a wording that was
    // not there before the replacement fails the test; findings that disappear are accepted.
    std::set<std::string> before;
    for (const WadFinding& f : CheckWad(wad)) before.insert(kind(f));
    // A spread: the first, a middle and the last animation of movables of several sizes.
    for (const std::int64_t m : {0, 20, 50}) {
        const MovableRig rig = BuildRig(wad, m);
        const ExportedFile exported = ExportObject(wad, {ObjectKind::Movable, m}, ExportOptions{}, pages);
        const GltfClipFile file = ReadGltfClips(exported.Bytes, "", 1u << 30);
        // End is exclusive. A range from 10 to 15 gives animations 10, 12 and 14; a range of one
        // gives the same animation three times, which does no harm. The range must not be empty.
        for (const std::int64_t a : {std::int64_t(rig.Animations.First), std::int64_t(rig.Animations.First + rig.Animations.End) / 2,
                                     std::int64_t(rig.Animations.End - 1)}) {
            if (!AnimationsReadingKeyframesOf(wad, a).empty()) continue;
            // The number of clips stands for "not found", as no clip has that index. An animation
            // the export left out is then skipped.
            std::size_t clip = file.Animations.size();
            for (std::size_t c = 0; c < file.Animations.size(); ++c)
                if (file.Animations[c].Name == ClipName(wad, a)) clip = c;
            if (clip == file.Animations.size()) continue;
            const TWadAnimation& record = wad.Animations[std::size_t(a)];
            ClipImportOptions options;
            options.FrameRate = std::max<std::int64_t>(1, record.FrameRate);
            options.MaxSpan = FrameRoom(wad, m, a);
            for (std::int64_t k = 0; k < KeyframeCount(wad, a); ++k)
                options.Replaced.push_back(ReadKeyframe(wad, a, k, std::int64_t(rig.Meshes.size())));
            const ImportedKeyframes back = ConvertClip(file, clip, wad, m, options);
            // Each replacement works on its own copy, so `wad` remains the reference for all later
            // comparisons and one replacement cannot influence the next.
            TWad copy;
            CopyWad(wad, copy);
            std::vector<std::string> warnings;
            ReplaceAnimationKeyframes(copy, m, a, {back.Span, options.FrameRate, back.FrameSize, back.Count, back.Words}, warnings);
            EXPECT_TRUE(warnings.empty()) << "animation " << a;
            // Everything but that animation's keyframe words is as it was.
            EXPECT_EQ(copy.Frames.size(), wad.Frames.size()) << "animation " << a;
            // Every record is compared byte by byte, the replaced animation's own included: given
            // its own export back, its rate, frame numbers, FrameSize and position in Frames may
            // not change either.
            for (std::size_t i = 0; i < wad.Animations.size(); ++i)
                EXPECT_EQ(0, std::memcmp(&copy.Animations[i], &wad.Animations[i], sizeof(TWadAnimation))) << "animation " << i;
            EXPECT_EQ(copy.Dispatches.size(), wad.Dispatches.size());
            for (const WadFinding& f : CheckWad(copy)) EXPECT_TRUE(before.count(kind(f))) << FormatFinding(f);
            // The checks since the copy was made are expectations, not assertions, so a failed one
            // does not return early and this release is still reached.
            FreeWad(copy);
        }
    }
}

} // namespace
