#pragma once
// The rulebook of the WAD model: every condition of a well-formed WAD that
// the tool looks at, and every reason the outline or the rebuild stops,
// each written once as a rule that adds a structured finding. The repairs
// the outline makes are in OutlineRepairs.h.
//
//   PlanRepack      what RebuildWad needs to know before it copies anything:
//                   each refusal (and the one reason the outline stops, an
//                   undefined keyframe count), the re-packed sizes, and the
//                   conditions of the runs it copies that it handles itself.
//                   RebuildWad throws its first refusal; CheckWad reports all.
//   CheckKeyframes  where keyframes lie in Frames and how their rotation
//                   entries end; nothing here stops a command.
//   CheckObjects    the movables' and static meshes' references (meshes,
//                   mesh-tree groups, animations): errors for which the
//                   object commands refuse the object; outline and rebuild
//                   go on.
//
// Both read only, never outside an array, in time linear in the record:
// command runs through CommandRuns.h, dispatch runs by prefix sums, keyframe
// walks in constant time each (a table per FrameSize when an animation's
// keyframes outnumber the words).
#include "NumberText.h"
#include "RecordView.h"
#include "WadCheck.h"
#include "WadOffsets.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace wadrules {

// What a finding stops.
enum class Stops { Nothing, Rebuild, OutlineAndRebuild };

// The record the rules judge: its sections, with the animations as the
// command being predicted sees them (the check passes repaired ones).
using RuleRecord = RecordView;

// Where the rules put their findings. One that stops only on refusals throws
// the first one as FirstRefusal and keeps nothing else.
class FindingList {
public:
    FindingList(const TWad& wad, bool stopAtFirstRefusal) : offsets_(wad), stop_(stopAtFirstRefusal) {}

    void Add(WadSeverity severity, Stops stops, const char* record, std::int64_t index, std::string field,
             std::int64_t value, std::string limit, std::uint64_t offset, std::string text);
    // File offset of a field of animation `index`.
    std::uint64_t AnimationField(std::size_t index, std::size_t fieldOffset) const {
        return offsets_.Element(WadSection::Animations, index, fieldOffset);
    }
    const TWadOffsets& Offsets() const { return offsets_; }
    std::vector<WadFinding>& Findings() { return findings_; }

private:
    TWadOffsets offsets_;
    bool stop_;
    std::vector<WadFinding> findings_;
};

struct FirstRefusal {
    WadFinding Finding;
};

// Largest re-packed index that the 16-bit StateChange, AnimDispatch and AnimCom fields hold.
inline constexpr std::int64_t kMaxShortOffset = 65535;
inline constexpr std::int64_t kMaxInt32 = 2147483647;

using ::Num;

// The sizes of the re-packed sections; meaningful only when no finding stops the rebuild.
struct RepackPlan {
    std::int64_t StateChanges = 0;
    std::int64_t Dispatches = 0;
    std::int64_t Commands = 0;
    std::int64_t MeshTree = 0;
    std::int64_t Frames = 0;           // words
    std::int64_t FilledFrameWords = 0; // keyframe words past the end of Frames, written as 0
    std::int64_t FilledAnimations = 0; // animations with at least one such word
    std::vector<std::uint32_t> CommandWords; // per animation: the words its commands take whole
};

RepackPlan PlanRepack(const RuleRecord& record, FindingList& findings);
void CheckKeyframes(const RuleRecord& record, FindingList& findings);
void CheckObjects(const RuleRecord& record, FindingList& findings);

} // namespace wadrules
