#include "settings/settings.h"
#include "tests/support/gbk_text.h"

#include <gtest/gtest.h>

#include <cstdint>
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

TEST(DirectoryOfPathTest, CutsAtTheLastRealBackslashInCodePage936) {
    struct Case {
        std::string_view path;
        std::string_view expected;
    };
    const Case cases[] = {
        {"C:\\Program Files\\Clock\\clock.exe", "C:\\Program Files\\Clock"},
        {"C:\\clock.exe", "C:"},
        {"\\\\server\\share\\clock.exe", "\\\\server\\share"},
        {"clock.exe", ""},
        {"", ""},
        {"C:\\Clock\\", "C:\\Clock"},
        // U+4E57 is 81 5C in GBK: its trail byte is no backslash, in a folder or a file name.
        {"C:\\\x81\x5C\\clock.exe", "C:\\\x81\x5C"},
        {"C:\\Clock\\\x81\x5C"
         "clock.exe",
         "C:\\Clock"},
        {"\x81\x5C"
         "clock.exe",
         ""},
        {"C:\\\xCA\xB1\xD6\xD3\x87\x5C\\\x81\x5C.exe", "C:\\\xCA\xB1\xD6\xD3\x87\x5C"},
        // Stepping by characters: a lead byte takes whatever byte follows as its trail byte,
        // a backslash too, as the system's own stepping does.
        {"C:\\Clock\x81\\clock.exe", "C:"},
        // 0x80 and 0xFF stand alone, so the backslash after them counts.
        {"C:\\Clock\x80\\clock.exe", "C:\\Clock\x80"},
        {"C:\\Clock\xFF\\clock.exe", "C:\\Clock\xFF"},
        // A lead byte as the last byte stands alone.
        {"C:\\Clock\\\x81", "C:\\Clock"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(directoryOfPath(c.path, deskclock::testing::gbkLeadBytes()), c.expected)
            << "path: \"" << c.path << '"';
    }
}

// Code page 932's lead bytes: 0x81..0x9F and 0xE0..0xFC; half-width katakana (0xA1..0xDF)
// are single bytes.
LeadBytes shiftJisLeadBytes() {
    LeadBytes leadBytes;
    for (unsigned byte = 0x81; byte <= 0xFC; ++byte) {
        leadBytes[byte] = byte <= 0x9F || byte >= 0xE0;
    }
    return leadBytes;
}

// The same bytes split by other code pages' rules: a byte that leads in 936 may be a whole
// character elsewhere, and then the backslash after it is a real one.
TEST(DirectoryOfPathTest, StepsByTheGivenCodePagesCharacters) {
    struct Case {
        const char* codePage;
        LeadBytes leadBytes;
        std::string_view path;
        std::string_view expected;
    };
    const Case cases[] = {
        // "Café\clock.exe" in 1252: é (0xE9) is one character, the backslash after it counts.
        {"1252", LeadBytes{}, "C:\\parent\\Caf\xE9\\clock.exe", "C:\\parent\\Caf\xE9"},
        {"936", deskclock::testing::gbkLeadBytes(), "C:\\parent\\Caf\xE9\\clock.exe", "C:\\parent"},
        {"1252", LeadBytes{}, "C:\\\x81\\\xFE\\clock.exe", "C:\\\x81\\\xFE"},
        // Half-width katakana in 932 stand alone; 0x83 0x5C (a full-width katakana) is one.
        {"932", shiftJisLeadBytes(), "C:\\\xB1\xB2\\clock.exe", "C:\\\xB1\xB2"},
        {"932", shiftJisLeadBytes(), "C:\\\x83\x5C\\clock.exe", "C:\\\x83\x5C"},
        {"932", shiftJisLeadBytes(),
         "C:\\\x83\x5C"
         "clock.exe",
         "C:"},
        {"936", deskclock::testing::gbkLeadBytes(), "C:\\\xB1\xB2\\clock.exe", "C:\\\xB1\xB2"},
        {"936", deskclock::testing::gbkLeadBytes(), "C:\\\xB1\\clock.exe", "C:"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(directoryOfPath(c.path, c.leadBytes), c.expected)
            << "code page " << c.codePage << ", path: \"" << c.path << '"';
    }
}

}  // namespace
}  // namespace deskclock
