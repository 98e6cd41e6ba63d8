#include "CommandRuns.h"

#include "Keyframes.h"

#include <cstddef>

namespace {

// Words 0 to N - 1 and the end N. A root is its own parent and jump.
struct CommandForest {
    std::vector<std::uint32_t> Parent, Jump, Depth; // Depth: steps to the root

    explicit CommandForest(std::span<const std::uint16_t> commands) {
        const std::size_t n = commands.size();
        Parent.resize(n + 1);
        Jump.resize(n + 1);
        Depth.resize(n + 1);
        Parent[n] = Jump[n] = static_cast<std::uint32_t>(n);
        Depth[n] = 0;
        // A parent lies to the right of its child, so going right to left
        // meets every parent first; the jump pointers follow Myers' rule,
        // which keeps every climb logarithmic.
        for (std::size_t i = n; i-- > 0;) {
            const std::size_t length = AnimCommandLength(commands[i]);
            const auto self = static_cast<std::uint32_t>(i);
            if (length == 0 || i + length > n) {
                Parent[i] = Jump[i] = self;
                Depth[i] = 0;
                continue;
            }
            const std::uint32_t p = static_cast<std::uint32_t>(i + length);
            Parent[i] = p;
            Depth[i] = Depth[p] + 1;
            const std::uint32_t j = Jump[p];
            Jump[i] = (Depth[p] - Depth[j] == Depth[j] - Depth[Jump[j]]) ? Jump[j] : p;
        }
    }

    // The word reached from `word` after climbing to depth `depth` (at most Depth[word]).
    std::uint32_t Climb(std::uint32_t word, std::uint32_t depth) const {
        while (Depth[word] > depth) word = Depth[Jump[word]] >= depth ? Jump[word] : Parent[word];
        return word;
    }
};

} // namespace

std::vector<CommandRun> WalkCommandRuns(std::span<const std::uint16_t> commands,
                                        std::span<const TWadAnimation> animations) {
    const CommandForest forest(commands);
    const std::int64_t n = static_cast<std::int64_t>(commands.size());
    std::vector<CommandRun> runs;
    runs.reserve(animations.size());
    for (const TWadAnimation& animation : animations) {
        const std::int64_t start = animation.AnimCom, count = animation.NumAnimCom;
        if (count == 0) {
            runs.push_back(CommandRun{});
            continue;
        }
        if (start >= n) {
            runs.push_back(CommandRun{CommandRunEnd::StartsPastEnd, 0, 0, start});
            continue;
        }
        const auto from = static_cast<std::uint32_t>(start);
        const std::int64_t steps = forest.Depth[from];
        if (count <= steps) {
            const std::uint32_t to = forest.Climb(from, static_cast<std::uint32_t>(steps - count));
            runs.push_back(CommandRun{CommandRunEnd::Whole, std::int64_t{to} - start, 0, 0});
            continue;
        }
        const std::int64_t root = forest.Climb(from, 0);
        const CommandRunEnd end = root == n ? CommandRunEnd::StartsPastEnd
                                  : AnimCommandLength(commands[static_cast<std::size_t>(root)]) == 0
                                      ? CommandRunEnd::UnknownOpcode
                                      : CommandRunEnd::EndsPastEnd;
        runs.push_back(CommandRun{end, root - start, steps, root});
    }
    return runs;
}
