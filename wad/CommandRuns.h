#pragma once
// How each animation's commands read: from word AnimCom of Commands, NumAnimCom
// commands one after another, each as long as its opcode says. The rebuild
// copies them by this walk and the check reports where it goes wrong.
//
// Many animations may share one run, or runs that merge (a walk from any
// word goes on the same way once it meets another), so walking every
// animation's commands afresh can cost 65,535 steps per animation. Instead
// the walks are laid out once as a forest: each word's parent is the word
// where the next command starts, and a word from which no command can be
// taken (an opcode without a length, a command that ends past the section,
// or the end itself) is a root. An animation's run is then a climb of
// NumAnimCom steps, found with jump pointers in O(log) steps. Time and memory
// are linear in the words (12 bytes a word) plus O(log) per animation.
#include "WadRecords.h"

#include <cstdint>
#include <span>
#include <vector>

enum class CommandRunEnd {
    Whole,         // all NumAnimCom commands are taken whole
    UnknownOpcode, // a command's opcode has no length (0 or above 6): the walk cannot go on
    StartsPastEnd, // a command would start at or past the end of Commands
    EndsPastEnd,   // a command's words run past the end of Commands
};

struct CommandRun {
    CommandRunEnd End = CommandRunEnd::Whole;
    std::int64_t Words = 0;   // words of the commands taken whole (what a rebuild copies)
    std::int64_t Command = 0; // when not Whole: index of the command where the walk ends
    std::int64_t At = 0;      // when not Whole: the word where that command starts
};

// The run of every animation, in animation order.
std::vector<CommandRun> WalkCommandRuns(std::span<const std::uint16_t> commands,
                                        std::span<const TWadAnimation> animations);
