// The settings record and the pure parsing of its values.
#pragma once

#include <bitset>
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

// The bytes that start a double-byte character in one ANSI code page: 0x81..0xFE in 936,
// 0x81..0x9F and 0xE0..0xFC in 932, none in single-byte pages such as 1252.
using LeadBytes = std::bitset<256>;

// Everything before the last backslash of a path in the code page of `leadBytes`, stepping
// character by character so that a 0x5C trail byte is no backslash; empty when there is none.
// A lead byte takes whatever byte follows it, as the system's CharNextExA does.
Text directoryOfPath(std::string_view path, const LeadBytes& leadBytes);

}  // namespace deskclock
