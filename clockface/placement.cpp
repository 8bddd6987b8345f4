#include "clockface/placement.h"

#include <algorithm>

#include "clockface/text.h"

namespace deskclock {

namespace {
int truncatedDifference(int total, int part, int gap) {
    return static_cast<int>(static_cast<double>(total) - static_cast<double>(part) -
                            static_cast<double>(gap));
}

// The place of an edge from `low` to `high - size`, the low edge winning when it does not fit.
int inside(int place, int size, int low, int high) {
    return std::max(low, std::min(place, high - size));
}
}  // namespace

int scaledPixels(int pixels, int dpi) {
    if (dpi <= 0 || dpi == kBaseDpi) return pixels;
    const long long product = static_cast<long long>(pixels) * dpi;
    const long long half = kBaseDpi / 2;
    const long long magnitude = ((product < 0 ? -product : product) + half) / kBaseDpi;
    return static_cast<int>(product < 0 ? -magnitude : magnitude);
}

Size scaledSize(Size size, int dpi) {
    return Size{scaledPixels(size.width, dpi), scaledPixels(size.height, dpi)};
}

Rect scaledRect(Rect rect, int dpi) {
    Rect scaled{scaledPixels(rect.left, dpi), scaledPixels(rect.top, dpi),
                scaledPixels(rect.right, dpi), scaledPixels(rect.bottom, dpi)};
    if (rect.width() > 0) scaled.right = std::max(scaled.right, scaled.left + 1);
    if (rect.height() > 0) scaled.bottom = std::max(scaled.bottom, scaled.top + 1);
    return scaled;
}

Point centredStartPlace(Size screen, Size window) {
    return Point{(screen.width - window.width) / 2, (screen.height - window.height) / 2};
}

Point placementFor(std::string_view pos, Point start, Size screen, Size window, int dpi) {
    if (compareText(pos, "1") == 0) return Point{start.x, scaledPixels(kTopEdgeGap, dpi)};
    if (compareText(pos, "2") == 0) {
        return Point{
            truncatedDifference(screen.width, window.width, scaledPixels(kRightEdgeGap, dpi)),
            truncatedDifference(screen.height, window.height, scaledPixels(kBottomEdgeGap, dpi))};
    }
    return start;
}

Point placeInside(Point place, Size window, Rect screen) {
    return Point{inside(place.x, window.width, screen.left, screen.right),
                 inside(place.y, window.height, screen.top, screen.bottom)};
}

}  // namespace deskclock
