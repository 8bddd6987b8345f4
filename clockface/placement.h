// Where the clock window sits: the centred start place, the settings' placement mode, the
// scaling of the 96-dpi layout to the screen's dpi, and keeping a moved clock on its screen.
#pragma once

#include <string_view>

#include "clockface/geometry.h"

namespace deskclock {

inline constexpr int kBaseDpi = 96;  // the layout's own scale: 100%
inline constexpr Size kClockWindowSize{292, 87};
inline constexpr int kTopEdgeGap = 5;      // pos "1": distance from the top of the screen
inline constexpr int kBottomEdgeGap = 50;  // pos "2": window bottom to screen bottom
inline constexpr int kRightEdgeGap = 1;    // pos "2": window right to screen right

// The one rounding rule of display scaling: pixels * dpi / 96 to the nearest pixel, a half
// rounded away from zero (as MulDiv rounds). At 96 dpi, and for a dpi of 0 or less (unknown),
// the pixels are returned unchanged.
int scaledPixels(int pixels, int dpi);
Size scaledSize(Size size, int dpi);
// Each edge is scaled, not the width and height: components that meet at 96 dpi (the date
// label ends where the lunar label begins) still meet, and none that were apart overlap. A
// rectangle that had an area keeps at least one pixel in each direction.
Rect scaledRect(Rect rect, int dpi);

// (screen - window) / 2 on each axis, the half pixel dropped (truncated toward zero).
Point centredStartPlace(Size screen, Size window);

// The place after the placement mode `pos`, compared as a whole text: "1" moves the top edge
// to 5, "2" to the bottom-right corner; anything else (absent, "01", "3") keeps `start`.
// The gaps are scaled to `dpi`. The differences are taken in double precision and truncated
// toward zero, so a screen smaller than the window gives negative values, which are kept.
Point placementFor(std::string_view pos, Point start, Size screen, Size window, int dpi = kBaseDpi);

// `place` moved the least distance that puts a window of `window` size wholly inside
// `screen`; unchanged if it is inside already. A window larger than the screen is put at
// the screen's left or top edge, so its dragging rule stays within reach.
Point placeInside(Point place, Size window, Rect screen);

}  // namespace deskclock
