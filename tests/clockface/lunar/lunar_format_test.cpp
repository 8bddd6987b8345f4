// The format language: seven codes replaced pass by pass, everything else passed through.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "clockface/lunar/lunar_calendar.h"
#include "clockface/lunar/lunar_texts.h"
#include "gregorian_days.h"

namespace deskclock {
namespace {

TEST(LunarFormat, EmptyFormatMeansTheDefaultWithUnpaddedMonthAndDay) {
    EXPECT_EQ(
        formatLunarText({2017, 2, 17}, ""),
        "\xB6\xA1\xD3\xCF\xC4\xEA(\xBC\xA6)\xD5\xFD\xD4\xC2\xD8\xA5\xD2\xBB 2017-2-17");  // 丁酉年(鸡)正月廿一
                                                                                          // 2017-2-17
    EXPECT_EQ(
        formatLunarText({2024, 2, 10}, ""),
        "\xBC\xD7\xB3\xBD\xC4\xEA(\xC1\xFA)\xD5\xFD\xD4\xC2\xB3\xF5\xD2\xBB 2024-2-10");  // 甲辰年(龙)正月初一
                                                                                          // 2024-2-10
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
        {"%y%Y", "2024\xBC\xD7\xB3\xBD"},      // 2024甲辰
        {"%s%a%M%", "%s%a\xD5\xFD\xD4\xC2%"},  // %s%a正月%
        {"plain text", "plain text"},
        {"%", "%"},
        // Double-byte characters pass through whole, also one whose trail byte is a code
        // letter ('Y' = 0x59) right after a %.
        {"\xC5\xA9\xC0\xFA %D", "\xC5\xA9\xC0\xFA \xB3\xF5\xD2\xBB"},  // 农历 初一
        {"%\xB0Y%Y", "%\xB0Y\xBC\xD7\xB3\xBD"},  // a lead byte takes the next byte with it
        {"\xB0%Y", "\xB0%Y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatLunarText({2024, 2, 10}, c.format), c.text) << c.format;
}

// A leap month's name and day 20/30 reach the text through %M and %D.
TEST(LunarFormat, LeapMonthAndFixedDayNamesInTheText) {
    EXPECT_EQ(formatLunarText({2033, 12, 22}, "%M%D"),
              "\xC8\xF2\xB6\xAC\xD4\xC2\xB3\xF5\xD2\xBB");  // 闰冬月初一
    EXPECT_EQ(formatLunarText({2023, 3, 21}, "%M%D"),
              "\xB6\xFE\xD4\xC2\xC8\xFD\xCA\xAE");  // 二月三十
    EXPECT_EQ(formatLunarText({2024, 1, 1}, "%M%D"),
              "\xB6\xAC\xD4\xC2\xB6\xFE\xCA\xAE");  // 冬月二十
}

// The rule read literally: one pass per code, in the order Y S M D y m d. Each pass scans the
// text left to right, replaces every "%" + code, goes on behind what it inserted, and steps
// over double-byte characters whole (a lead byte takes the next byte with it).
Text replaceCode(std::string_view text, char code, std::string_view replacement) {
    Text out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == code) {
            out += replacement;
            i += 2;
        } else if (isGbkLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
            out += text.substr(i, 2);
            i += 2;
        } else {
            out += text[i++];
        }
    }
    return out;
}

Text passByPass(const GregorianDate& date, std::string_view format) {
    const LunarDate lunar = toLunarDate(date);
    const StemBranch year = yearStemBranch(date);
    const std::string stemBranch = std::string(kHeavenlyStems.substr(year.stem * 2, 2)) +
                                   std::string(kEarthlyBranches.substr(year.branch * 2, 2));
    Text text(format.empty() ? kDefaultLunarFormat : format);
    text = replaceCode(text, 'Y', stemBranch);
    text = replaceCode(text, 'S', zodiacName(year.branch));
    text = replaceCode(text, 'M', lunarMonthName(lunar.month, lunar.isLeapMonth));
    text = replaceCode(text, 'D', lunarDayName(lunar.day));
    text = replaceCode(text, 'y', std::to_string(date.year));
    text = replaceCode(text, 'm', std::to_string(date.month));
    text = replaceCode(text, 'd', std::to_string(date.day));
    return text;
}

// Random formats from the bytes that matter (%, the code letters, other letters, lead bytes,
// a trail byte that is also a code letter) on random dates of the range, malformed ones too:
// the one-pass formatter must give exactly what the seven passes give.
TEST(LunarFormat, OnePassGivesWhatThePassesGiveOnRandomFormats) {
    constexpr std::string_view kAlphabet{"%%%%YSMDymdHa -\xB0\xC4\xEA\x81\xFE"};
    std::mt19937 random(20240210);
    std::uniform_int_distribution<int> length(0, 14);
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::uniform_int_distribution<int> yearOf(kFirstLunarDate.year + 1, kLastLunarDate.year);
    std::uniform_int_distribution<int> monthOf(1, 12);
    std::uniform_int_distribution<int> dayOf(1, 31);
    int compared = 0;
    for (int n = 0; n < 20000; ++n) {
        std::string format;
        for (int i = length(random); i > 0; --i) format += kAlphabet[pick(random)];
        const GregorianDate date{yearOf(random), monthOf(random), dayOf(random)};
        if (!isInLunarRange(date)) continue;
        ASSERT_EQ(formatLunarText(date, format), passByPass(date, format))
            << "format \"" << format << "\" on " << date.year << "-" << date.month << "-"
            << date.day;
        ++compared;
    }
    EXPECT_GT(compared, 15000);
}

}  // namespace
}  // namespace deskclock
