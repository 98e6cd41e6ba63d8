#pragma once
// "-" as a file name: a WAD read from standard input, a dump or a WAD written
// to standard output. Messages name these "standard input" and "standard output".
#include "wad/ByteSink.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

inline constexpr const char* kStandardOutputName = "standard output";

inline bool IsStandardStream(const std::string& path) { return path == "-"; }

// Whether an output name means descriptor 1, written to directly: "-", and
// on POSIX systems also /dev/stdout, /dev/fd/1 and /proc/self/fd/1, whose
// file must never be replaced ("dump ... -o /dev/stdout >> log.txt" appends).
bool IsStandardOutputName(const std::string& path);

// Writes to a stream; a failed write throws the reason ("No space left on
// device"); the caller names standard output and the step.
class StandardOutputSink final : public ByteSink {
public:
    explicit StandardOutputSink(std::ostream& stream) : stream_(stream) {}
    void Write(const void* data, std::size_t size) override;
    // Flushes; throws as Write does.
    void Finish();

private:
    std::ostream& stream_;
};
