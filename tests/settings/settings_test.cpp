#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace deskclock {
namespace {

TEST(ParseColorTextTest, GivesTheFixedReading) {
    struct Case {
        std::string_view text;
        Color expected;
    };
    const Case cases[] = {
        {"FFFFFF", 0x00FFFFFF},
        {"FF0000", 0x000000FF},
        {"0000FF", 0x00FF0000},
        {"ff8000", 0x000080FF},
        {"FF8000", 0x000080FF},
        {"12aB3c", 0x003CAB12},
        // Every '#' goes, wherever it stands.
        {"#FF0000", 0x000000FF},
        {"FF#00#00", 0x000000FF},
        {"##F#F#0000##", 0x000000FF},
        // Slices cut short at the end, empty past it; bytes after the sixth are never read.
        {"", 0x00000000},
        {"F", 0x0000000F},
        {"FFF", 0x00000FFF},
        {"FFFFF", 0x000FFFFF},
        {"AABBCCDD", 0x00CCBBAA},
        {"AABBCCzz", 0x00CCBBAA},
        // A non-hexadecimal byte counts as -2: G0 = -32 -> 0xE0, GG = -34 -> 0xDE.
        {"G0", 0x000000E0},
        {"GGFF00", 0x0000FFDE},
        {"  0000", 0x000000DE},
        // A lead byte takes the '#' after it as its trail byte, so that '#' stays:
        // "\x81#" is one slice (-2 * 16 - 2 = -34 -> 0xDE).
        {"\x81#FF0000", 0x0000FFDE},
        // 0x80 and 0xFF are no lead bytes in code page 936, so the '#' after them goes.
        {"\x80#FF0000", 0x0000F0EF},
        {"\xFF#FF0000", 0x0000F0EF},
        // A lead byte as the last byte stands alone; a '#' before it still goes.
        {"FF00#\x81", 0x00FE00FF},
        // A real character (U+65F6, GBK CA B1) between the digits: its bytes are -2 each.
        {"FF\xCA\xB1"
         "00",
         0x0000DEFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseColorText(c.text), c.expected) << "text: \"" << c.text << '"';
    }
}

TEST(HexTextToNumberTest, ReadsHexadecimalDigitsAndCountsOtherBytesAsMinusTwo) {
    struct Case {
        std::string_view text;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"", 0},
        {"0", 0},
        {"9", 9},
        {"F", 15},
        {"ff", 255},
        {"fA", 250},
        {"10", 16},
        {"7FFFFFFF", 0x7FFFFFFF},
        {"G", -2},
        {"G0", -32},
        {"0G", -2},
        {"GG", -34},
        {"-1", -31},
        {"x", -2},
        // Sixteen F's wrap around to -1 in two's complement.
        {"FFFFFFFFFFFFFFFF", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hexTextToNumber(c.text), c.expected) << "text: \"" << c.text << '"';
    }
}

TEST(HexTextToNumberTest, LeavesTheByteAfterAHighByteUnchanged) {
    // Any byte from 0x80 up (0x80 and 0xFF too, unlike the code page's lead-byte rule) starts
    // a double-byte character whose second byte is not upper-cased, so an 'a' there counts as
    // -2 while an 'A' counts as 10.
    struct Case {
        std::string_view text;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"\x80"
         "a",
         -34},
        {"\x80"
         "A",
         -22},
        {"\xFF"
         "a",
         -34},
        {"\xB1"
         "a",
         -34},
        {"a\x80", 158},
        {"\x81"
         "ab",
         -533},  // 'b' is upper-cased again: (-34) * 16 + 11
        {"\x81", -2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hexTextToNumber(c.text), c.expected) << "text: \"" << c.text << '"';
    }
}

// Only a whole number of percent in range is a scale; anything else leaves the default.
TEST(ParseScaleTextTest, TakesOnlyWholeNumbersFrom50To400) {
    struct Case {
        std::string_view text;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {"100", 100},
        {"50", 50},
        {"400", 400},
        {"150", 150},
        {"0150", 150},
        {"49", std::nullopt},
        {"401", std::nullopt},
        {"0", std::nullopt},
        {"", std::nullopt},
        {"-100", std::nullopt},
        {"+150", std::nullopt},
        {"150%", std::nullopt},
        {"1.5", std::nullopt},
        {"150 ", std::nullopt},
        {"1 50", std::nullopt},
        {"abc", std::nullopt},
        {"99999999999999999999150", std::nullopt},  // beyond int: not read as a wrapped number
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseScaleText(c.text), c.expected) << "text: \"" << c.text << '"';
    }
}

TEST(ParseSwitchTextTest, TakesOneAndZeroOnly) {
    EXPECT_EQ(parseSwitchText("1"), true);
    EXPECT_EQ(parseSwitchText("0"), false);
    for (std::string_view other : {"", "yes", "01", "true", "2", "1 "}) {
        EXPECT_EQ(parseSwitchText(other), std::nullopt) << other;
    }
}

}  // namespace
}  // namespace deskclock
