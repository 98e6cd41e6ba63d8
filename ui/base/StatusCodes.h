#pragma once
// The codes of the status bar's messages and of the busy state. ShowStatus
// and BeginBusy take them as 8-bit numbers; these name the values.
#include <cstdint>

enum class StatusCode : std::uint8_t {
    Empty = 0,           // the message panel emptied, no sound
    InvalidFile = 1,     // " Invalid file or incorrect Extension", with a beep
    MultipleObjects = 2, // " This version do not support multiple objects WADs", with a beep
};

enum class BusyKind : std::uint8_t {
    Loading = 1,     // "   --- Loading Wad ---"
    Rebuilding = 2,  // "   --- Rebuilding Wad ---"
    FullOutline = 3, // "   --- Building Full Outline ---"
};

constexpr std::uint8_t CodeOf(StatusCode code) { return static_cast<std::uint8_t>(code); }
constexpr std::uint8_t CodeOf(BusyKind kind) { return static_cast<std::uint8_t>(kind); }
