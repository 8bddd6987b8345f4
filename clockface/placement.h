// Where the clock window sits: the centred start place and the settings' placement mode.
#pragma once

#include <string_view>

#include "clockface/geometry.h"

namespace deskclock {

inline constexpr Size kClockWindowSize{292, 87};
inline constexpr int kTopEdgeGap = 5;       // pos "1": distance from the top of the screen
inline constexpr int kBottomEdgeGap = 50;   // pos "2": window bottom to screen bottom
inline constexpr int kRightEdgeGap = 1;     // pos "2": window right to screen right

// (screen - window) / 2 on each axis, the half pixel dropped (truncated toward zero).
Point centredStartPlace(Size screen, Size window);

// The place after the placement mode `pos`, compared as a whole text: "1" moves the top edge
// to 5, "2" to the bottom-right corner; anything else (absent, "01", "3") keeps `start`.
// The differences are taken in double precision and truncated toward zero, so a screen
// smaller than the window gives negative values, which are kept.
Point placementFor(std::string_view pos, Point start, Size screen, Size window);

}  // namespace deskclock
