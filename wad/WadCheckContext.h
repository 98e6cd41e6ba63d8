#pragma once
// Shared by the parts of CheckWad: the record, where its values lie in the
// file, and the list the findings go to.
#include "WadCheck.h"
#include "WadOffsets.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wadcheck {

struct WadCheckContext {
    const TWad& Wad;
    TWadOffsets Offsets;
    std::vector<WadFinding>& Findings;

    void Add(WadSeverity severity, const char* record, std::int64_t index, std::string field, std::int64_t value,
             std::string limit, std::uint64_t offset, std::string text) {
        Findings.push_back(WadFinding{severity, record, index, std::move(field), value, std::move(limit), offset,
                                      std::move(text)});
    }
    // File offset of a field of animation `index`.
    std::uint64_t AnimationField(std::size_t index, std::size_t fieldOffset) const {
        return Offsets.Element(WadSection::Animations, index, fieldOffset);
    }
};

inline std::string Num(std::int64_t v) { return std::to_string(v); }

// Largest re-packed index the 16-bit StateChange, AnimDispatch and AnimCom fields hold.
inline constexpr std::int64_t kMaxShortOffset = 65535;
inline constexpr std::int64_t kMaxInt32 = 2147483647;

// The parts, each over the whole record.
void CheckRuns(WadCheckContext& c);      // state-change, dispatch and command runs; re-packed offsets
void CheckKeyframes(WadCheckContext& c); // frame counts, keyframe extents and rotation walks

} // namespace wadcheck
