/*
 * Prints outline changes as text, one call each, under "@" lines that give the path. The writer
 * remembers the last change's depth, so changes must arrive in outline order.
 */
#include "DiffReport.h"

#include <ostream>

namespace {

void LineCount(std::ostream& out, std::uint64_t lines) {
    out << " (" << lines << (lines == 1 ? " line)\n" : " lines)\n");
}

} // namespace

void DiffReportWriter::Write(const OutlineChange& change) {
    // The same path as the change before: both have all their labels in common.
    const bool samePath = started_ && change.shared == change.depth && change.depth == depth_;
    // After a change at depth 3, one with shared 3 and depth 3 gets no header; with shared 2 it
    // prints "@ 2" and its new labels.
    if (!samePath) {
        out_ << "@ " << change.shared;
        if (!change.newLabels.empty()) out_ << ' ' << change.newLabels;
        out_ << '\n';
    }
    started_ = true;
    depth_ = change.depth;
    switch (change.kind) {
    case OutlineChange::Changed:
        out_ << "- " << change.first << "\n+ " << change.second << '\n';
        break;
    case OutlineChange::OnlyInFirst:
        out_ << "- " << change.first;
        LineCount(out_, change.lines);
        break;
    case OutlineChange::OnlyInSecond:
        out_ << "+ " << change.second;
        LineCount(out_, change.lines);
        break;
    }
}
