// Where the clock window sits: the centred start place, the settings' placement mode, the
// scaling of the 96-dpi layout to the screen's dpi, and keeping a moved clock on its screen.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "clockface/geometry.h"

namespace deskclock {

inline constexpr int kBaseDpi = 96;  // the layout's own scale: 100%
inline constexpr Size kClockWindowSize{292, 87};
inline constexpr int kTopEdgeGap = 5;      // pos "1": distance from the top of the screen
inline constexpr int kBottomEdgeGap = 50;  // pos "2": window bottom to screen bottom
inline constexpr int kRightEdgeGap = 1;    // pos "2": window right to screen right
// The corners "3", "4" and "5" keep pos "2"'s gaps: 50 from the top or bottom edge, 1 from the
// left or right one.

// The one rounding rule of display scaling: pixels * dpi / 96 to the nearest pixel, a half
// rounded away from zero (as MulDiv rounds). At 96 dpi, and for a dpi of 0 or less (unknown),
// the pixels are returned unchanged.
int scaledPixels(int pixels, int dpi);
Size scaledSize(Size size, int dpi);
// The dpi the face is laid out for: the monitor's times the user's scale in percent, to the
// nearest whole dpi (a half away from zero). 96 at 150% is 144: exactly a 144-dpi screen's.
int effectiveDpi(int monitorDpi, int scalePercent);
// Each edge is scaled, not the width and height: components that meet at 96 dpi (the date
// label ends where the lunar label begins) still meet, and none that were apart overlap. A
// rectangle that had an area keeps at least one pixel in each direction.
Rect scaledRect(Rect rect, int dpi);

// (screen - window) / 2 on each axis, the half pixel dropped (truncated toward zero).
Point centredStartPlace(Size screen, Size window);

// The place after the placement mode `pos`, compared as a whole text: "1" moves the top edge
// to 5, "2" to the bottom-right corner, "3" the top-left, "4" the top-right, "5" the
// bottom-left; anything else (absent, "01", "6", "X,Y") keeps `start`. The gaps are scaled to
// `dpi`. The differences are taken in double precision and truncated toward zero, so a screen
// smaller than the window gives negative values, which are kept.
Point placementFor(std::string_view pos, Point start, Size screen, Size window, int dpi = kBaseDpi);

// The place of one's own that `pos` "X,Y" gives: the window's top-left corner in virtual-screen
// pixels, each a decimal integer with an optional '-', spaces allowed around either. Nothing
// for any other text (then placementFor's rule applies). The caller keeps the window on the
// monitor nearest to it (placeInside).
std::optional<Point> ownPlace(std::string_view pos);

// The text `pos` takes for a place of one's own: "X,Y".
std::string ownPlaceText(Point place);

// `place` moved the least distance that puts a window of `window` size wholly inside
// `screen`; unchanged if it is inside already. A window larger than the screen is put at
// the screen's left or top edge, so its dragging rule stays within reach.
Point placeInside(Point place, Size window, Rect screen);

}  // namespace deskclock
