/*
 * Computes where the clock window goes. It scales 96-dpi pixel values to a target dpi by one
 * rounding rule, gives the centred start place and the fixed placements that placementFor picks by
 * exact text, and parses and writes an "X,Y" place of one's own, which placeInside clamps to a
 * screen rectangle.
 */
#include "clockface/placement.h"

#include <algorithm>
#include <charconv>

#include "clockface/text.h"

namespace deskclock {

namespace {
// Computes total - part - gap and truncates toward zero: 1920 - 292 - 1 gives 1627, and a screen
// smaller than the window gives a negative place.
int truncatedDifference(int total, int part, int gap) {
    return static_cast<int>(static_cast<double>(total) - static_cast<double>(part) -
                            static_cast<double>(gap));
}

// The place of an edge from `low` to `high - size`, the low edge winning when it does not fit.
int inside(int place, int size, int low, int high) {
    // A place of 1900 with size 292 inside 0..1920 gives 1628; when size is more than high - low,
    // max makes low win.
    return std::max(low, std::min(place, high - size));
}
}  // namespace

int scaledPixels(int pixels, int dpi) {
    if (dpi <= 0 || dpi == kBaseDpi) return pixels;
    const long long product = static_cast<long long>(pixels) * dpi;
    const long long half = kBaseDpi / 2;
    // The magnitude is rounded and then the sign restored: 5 px at 144 dpi is 720, (720 + 48) / 96
    // = 8, and -5 px gives -8. The product is taken in 64 bits.
    const long long magnitude = ((product < 0 ? -product : product) + half) / kBaseDpi;
    return static_cast<int>(product < 0 ? -magnitude : magnitude);
}

int effectiveDpi(int monitorDpi, int scalePercent) {
    const long long product = static_cast<long long>(monitorDpi) * scalePercent;
    // Adding or subtracting 50 before the truncating division rounds to the nearest: 96 at 150% is
    // (14400 + 50) / 100 = 144.
    return static_cast<int>((product + (product < 0 ? -50 : 50)) / 100);
}

Size scaledSize(Size size, int dpi) {
    return Size{scaledPixels(size.width, dpi), scaledPixels(size.height, dpi)};
}

Rect scaledRect(Rect rect, int dpi) {
    Rect scaled{scaledPixels(rect.left, dpi), scaledPixels(rect.top, dpi),
                scaledPixels(rect.right, dpi), scaledPixels(rect.bottom, dpi)};
    // Two edges can round to the same pixel: a 1-px wide rect at 40 dpi scales its right edge to
    // (40 + 48) / 96 = 0, so right is pushed to left + 1.
    if (rect.width() > 0) scaled.right = std::max(scaled.right, scaled.left + 1);
    if (rect.height() > 0) scaled.bottom = std::max(scaled.bottom, scaled.top + 1);
    return scaled;
}

Point centredStartPlace(Size screen, Size window) {
    return Point{(screen.width - window.width) / 2, (screen.height - window.height) / 2};
}

Point placementFor(std::string_view pos, Point start, Size screen, Size window, int dpi) {
    // Mode "1" keeps the start x and sets only y.
    if (compareText(pos, "1") == 0) return Point{start.x, scaledPixels(kTopEdgeGap, dpi)};
    const int sideGap = scaledPixels(kRightEdgeGap, dpi);
    const int edgeGap = scaledPixels(kBottomEdgeGap, dpi);
    const int left = sideGap;
    const int right = truncatedDifference(screen.width, window.width, sideGap);
    const int top = edgeGap;
    const int bottom = truncatedDifference(screen.height, window.height, edgeGap);
    // Modes "2" to "5" all use the same two gaps, one on each axis.
    if (compareText(pos, "2") == 0) return Point{right, bottom};
    if (compareText(pos, "3") == 0) return Point{left, top};
    if (compareText(pos, "4") == 0) return Point{right, top};
    if (compareText(pos, "5") == 0) return Point{left, bottom};
    return start;
}

namespace {
std::string_view trimmedSpaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    // Only ' ' is trimmed, not tabs; an empty or all-space text becomes empty.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A whole decimal integer that fits an int, optionally negative; nothing else.
std::optional<int> wholeNumber(std::string_view text) {
    text = trimmedSpaces(text);
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    // This check rejects '+', inner spaces and a bare '-'; from_chars then rejects values outside
    // int.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}
}  // namespace

std::optional<Point> ownPlace(std::string_view pos) {
    // Splits at the first comma, so "1,2,3" fails because "2,3" is not a whole number.
    const std::size_t comma = pos.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const std::optional<int> x = wholeNumber(pos.substr(0, comma));
    const std::optional<int> y = wholeNumber(pos.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return Point{*x, *y};
}

std::string ownPlaceText(Point place) {
    // Negatives are written with '-', which ownPlace reads back.
    return std::to_string(place.x) + "," + std::to_string(place.y);
}

Point placeInside(Point place, Size window, Rect screen) {
    return Point{inside(place.x, window.width, screen.left, screen.right),
                 inside(place.y, window.height, screen.top, screen.bottom)};
}

}  // namespace deskclock
