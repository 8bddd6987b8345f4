// The settings record and the pure parsing of its values.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "clockface/geometry.h"
#include "clockface/text.h"

namespace deskclock {

// The size of the face in percent of the monitor's scaling, and its range.
inline constexpr int kDefaultScale = 100;
inline constexpr int kMinScale = 50;
inline constexpr int kMaxScale = 400;

// What config.ini gives, read once at start. Texts empty and colours 0 until loaded.
struct Settings {
    Text configPath;
    Text pos;
    Color timeColor = 0;
    Color weekColor = 0;
    Color yearColor = 0;
    Color lunarColor = 0;
    int scale = kDefaultScale;  // percent
    Text font;                  // a face name (GBK); empty: the layout's own face
    bool remember = false;      // a dragged clock's place is written back as pos=X,Y
};

// "RRGGBB" with any number of '#' anywhere, read by the fixed rule for malformed values too.
Color parseColorText(std::string_view text);

// The number that hexadecimal digits stand for; any other byte counts as -2.
std::int64_t hexTextToNumber(std::string_view text);

// A scale: a whole number of percent from 50 to 400 in plain decimal digits (leading zeros
// allowed); nothing for any other text, for which the default applies.
std::optional<int> parseScaleText(std::string_view text);

// A switch: "1" on, "0" off; nothing for any other text, for which the default applies.
std::optional<bool> parseSwitchText(std::string_view text);

}  // namespace deskclock
