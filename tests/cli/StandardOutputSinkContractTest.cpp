// The command line's sink for standard output keeps the ByteSink contract.
#include "cli/StandardStreams.h"
#include "support/ByteStreamContracts.h"

#include <optional>
#include <sstream>
#include <string>

struct StandardOutputSinkMaker {
    std::ostringstream stream;
    std::optional<StandardOutputSink> sink;
    ByteSink& Open() { return sink.emplace(stream); }
    std::vector<std::uint8_t> Finish() {
        sink->Finish();
        const std::string text = stream.str();
        return {text.begin(), text.end()};
    }
};

INSTANTIATE_TYPED_TEST_SUITE_P(ByteSink, ByteSinkContract, StandardOutputSinkMaker);
// The command line reads standard input whole, through no ByteSource of its own.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ByteSourceContract);
