// Small value types of the pure code; the Win32 edge converts them to COLORREF, POINT, RECT.
#pragma once

#include <cstdint>

namespace deskclock {

// A colour as the window system's 0x00BBGGRR: red in the lowest byte, top byte 0.
using Color = std::uint32_t;

constexpr Color makeColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return Color{red} | (Color{green} << 8) | (Color{blue} << 16);
}

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// left/top inclusive, right/bottom the first column/row outside.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

constexpr Rect rectAt(int left, int top, int width, int height) {
    return Rect{left, top, left + width, top + height};
}

}  // namespace deskclock
