#pragma once
// How absolute animation indexes read after animations are removed and
// inserted: the one rule of the merge (ObjectMove.h) and of an animation
// appended to a movable (AnimationSplice.h).
#include <cstdint>

// What a change does to a record's absolute animation indexes: the
// animations [RemovedFirst, RemovedEnd) go, and
// `Inserted` animations come at `Place` (counted once they have gone).
struct AnimationShift {
    std::int64_t RemovedFirst = 0, RemovedEnd = 0;
    std::int64_t Place = 0;
    std::int64_t Inserted = 0;
    std::int64_t OldCount = 0;

    std::int64_t AfterRemoval(std::int64_t v) const {
        if (v < RemovedFirst) return v;
        if (v >= RemovedEnd) return v - (RemovedEnd - RemovedFirst);
        return RemovedFirst;
    }
    bool IntoRemoved(std::int64_t v) const { return v >= RemovedFirst && v < RemovedEnd; }
    // An index held before the change, as it reads after: one into the
    // removed animations keeps its distance from their first, or names the
    // first inserted when there are fewer. An index past the end names nothing yet (a reference an object brought into animations
    // still to come) and stays.
    std::int64_t Map(std::int64_t v, bool shiftAtPlace = true) const {
        if (v >= OldCount) return v;
        if (IntoRemoved(v)) return v - RemovedFirst < Inserted ? Place + v - RemovedFirst : Place;
        const std::int64_t w = AfterRemoval(v);
        return w > Place || (w == Place && shiftAtPlace) ? w + Inserted : w;
    }
};
