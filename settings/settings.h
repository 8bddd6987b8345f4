// The settings record and the pure parsing of its values.
#pragma once

#include <cstdint>
#include <string_view>

#include "clockface/geometry.h"
#include "clockface/text.h"

namespace deskclock {

// What config.ini gives, read once at start. Texts empty and colours 0 until loaded.
struct Settings {
    Text configPath;
    Text pos;
    Color timeColor = 0;
    Color weekColor = 0;
    Color yearColor = 0;
    Color lunarColor = 0;
};

// "RRGGBB" with any number of '#' anywhere, read by the fixed rule for malformed values too.
Color parseColorText(std::string_view text);

// The number that hexadecimal digits stand for; any other byte counts as -2.
std::int64_t hexTextToNumber(std::string_view text);

}  // namespace deskclock
