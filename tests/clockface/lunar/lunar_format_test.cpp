// The format language: seven codes replaced pass by pass, everything else passed through.
#include <gtest/gtest.h>

#include "clockface/lunar/lunar_calendar.h"

namespace deskclock {
namespace {

TEST(LunarFormat, EmptyFormatMeansTheDefaultWithUnpaddedMonthAndDay) {
    EXPECT_EQ(formatLunarText({2017, 2, 17}, ""),
              "\xB6\xA1\xD3\xCF\xC4\xEA(\xBC\xA6)\xD5\xFD\xD4\xC2\xD8\xA5\xD2\xBB 2017-2-17");  // 丁酉年(鸡)正月廿一 2017-2-17
    EXPECT_EQ(formatLunarText({2024, 2, 10}, ""),
              "\xBC\xD7\xB3\xBD\xC4\xEA(\xC1\xFA)\xD5\xFD\xD4\xC2\xB3\xF5\xD2\xBB 2024-2-10");  // 甲辰年(龙)正月初一 2024-2-10
}

TEST(LunarFormat, CodesAndPassThrough) {
    struct Case {
        const char* format;
        const char* text;  // on 2024-02-10: 甲辰, 龙, 正月, 初一
    };
    const Case cases[] = {
        // A doubled % is no escape; %H is no code.
        {"%%Y %H %y/%m/%d", "%\xBC\xD7\xB3\xBD %H 2024/2/10"},  // %甲辰 %H 2024/2/10
        // Codes repeat, and each is replaced wherever it stands.
        {"%Y%Y", "\xBC\xD7\xB3\xBD\xBC\xD7\xB3\xBD"},  // 甲辰甲辰
        {"%d.%d.%m%m", "10.10.22"},
        {"%S%M%D%S", "\xC1\xFA\xD5\xFD\xD4\xC2\xB3\xF5\xD2\xBB\xC1\xFA"},  // 龙正月初一龙
        // Case decides the code; unknown letters and a trailing % pass through.
        {"%y%Y", "2024\xBC\xD7\xB3\xBD"},  // 2024甲辰
        {"%s%a%M%", "%s%a\xD5\xFD\xD4\xC2%"},  // %s%a正月%
        {"plain text", "plain text"},
        {"%", "%"},
        // Double-byte characters pass through whole, also one whose trail byte is a code
        // letter ('Y' = 0x59) right after a %.
        {"\xC5\xA9\xC0\xFA %D", "\xC5\xA9\xC0\xFA \xB3\xF5\xD2\xBB"},  // 农历 初一
        {"%\xB0Y%Y", "%\xB0Y\xBC\xD7\xB3\xBD"},  // a lead byte takes the next byte with it
        {"\xB0%Y", "\xB0%Y"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatLunarText({2024, 2, 10}, c.format), c.text) << c.format;
}

// A leap month's name and day 20/30 reach the text through %M and %D.
TEST(LunarFormat, LeapMonthAndFixedDayNamesInTheText) {
    EXPECT_EQ(formatLunarText({2033, 12, 22}, "%M%D"),
              "\xC8\xF2\xB6\xAC\xD4\xC2\xB3\xF5\xD2\xBB");  // 闰冬月初一
    EXPECT_EQ(formatLunarText({2023, 3, 21}, "%M%D"), "\xB6\xFE\xD4\xC2\xC8\xFD\xCA\xAE");  // 二月三十
    EXPECT_EQ(formatLunarText({2024, 1, 1}, "%M%D"), "\xB6\xAC\xD4\xC2\xB6\xFE\xCA\xAE");   // 冬月二十
}

}  // namespace
}  // namespace deskclock
