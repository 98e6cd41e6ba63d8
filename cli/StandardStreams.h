#pragma once
// "-" as a file name: a WAD read from standard input, a dump or a WAD written
// to standard output. Messages name these "standard input" and "standard
// output"; the names themselves are the session's writer's (OutputWriter.h).
#include "session/OutputWriter.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// Writes to a stream; a failed write throws the reason ("No space left on
// device"); the caller names standard output and the step.
class StandardOutputSink final : public StandardOutput {
public:
    explicit StandardOutputSink(std::ostream& stream) : stream_(stream) {}
    void Write(const void* data, std::size_t size) override;
    // Flushes; throws as Write does.
    void Finish() override;

private:
    std::ostream& stream_;
};
