#pragma once
// The playback row's fixed choices and texts, shared by the controls that
// offer them and the code that plays.

#include <QString>

#include <cstdint>

inline constexpr double kSpeeds[] = {0.25, 0.5, 1, 2, 4};
inline constexpr int kGameSpeedRow = 2; // 1x, the game's own speed

inline QString FrameText(std::int32_t frame, std::int32_t first, std::int32_t last) {
    return QStringLiteral("Frame %1 of %2 to %3").arg(frame).arg(first).arg(last);
}
