#pragma once
// The text of a diff of two outlines, as pellomar-cli diff writes it. Changes
// at the same path form a hunk, which opens with "@ K <label> > <label> ...":
// K leading labels of the previous hunk's path, then the labels that follow
// them on this hunk's path. Then "- <old line>" and "+ <new line>", and a
// part on one side only as one line with its line count:
//
//   @ 0 WAD > # Animations > Animation 04
//   - FrameEnd: 75
//   + FrameEnd: 76
//   @ 1 # Mesh Tree > Mesh 00 > Mesh 06
//   + Mesh 07: (0,0,0,-80) (1 line)
//
// MeasureOutlineDiff (OutlineDiff.h) bounds what it writes.
#include "OutlineDiff.h"

#include <cstdint>
#include <iosfwd>

class DiffReportWriter {
public:
    explicit DiffReportWriter(std::ostream& out) : out_(out) {}
    // Writes one change of DiffOutlines, in the order they come.
    void Write(const OutlineChange& change);

private:
    std::ostream& out_;
    bool started_ = false;
    std::uint32_t depth_ = 0;
};
