#include "clockface/face_fit.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "clockface/clock_tick.h"
#include "clockface/face_texts.h"
#include "clockface/lunar/lunar_calendar.h"

namespace deskclock {
namespace {

// A face whose glyphs differ in width, as proportional faces' do: each byte its own width, so
// a wrong choice at any position shows. Digits 1 narrow and 0 wide, unlike most faces.
int proportionalWidth(std::string_view text) {
    int width = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        width += c == '0'                 ? 13
                 : c == '1'               ? 4
                 : (c >= '2' && c <= '9') ? 6 + (c - '0') % 3
                                          : 3 + byte % 11;
    }
    return width;
}

int widestWidth(FacePart part) {
    return proportionalWidth(widestText(textPatternOf(part), proportionalWidth));
}

// Nothing the tick can write is wider than the widest text of its label's pattern.
TEST(FaceFit, NoTextOfALabelIsWiderThanItsWidestText) {
    const int time = widestWidth(FacePart::timeLabel);
    int widestTime = 0;
    for (int hour = 0; hour < 24; ++hour) {
        for (int minute = 0; minute < 60; ++minute) {
            for (int second = 0; second < 60; ++second) {
                const Text text = timeTextOf(DateTime{2024, 1, 1, hour, minute, second, 2});
                widestTime = std::max(widestTime, proportionalWidth(text));
            }
        }
    }
    EXPECT_EQ(widestTime, time) << "the widest time is one the clock shows";

    const int weekday = widestWidth(FacePart::weekdayLabel);
    for (int day = 1; day <= 7; ++day) EXPECT_LE(proportionalWidth(weekdayTextOf(day)), weekday);

    const int date = widestWidth(FacePart::dateLabel);
    const int lunar = widestWidth(FacePart::lunarLabel);
    int widestLunar = 0;
    for (int days = daysFromCivil(kFirstLunarDate); days <= daysFromCivil(kLastLunarDate); ++days) {
        const GregorianDate d = civilFromDays(days);
        EXPECT_LE(proportionalWidth(dateTextOf(DateTime{d.year, d.month, d.day, 0, 0, 0, 1})), date)
            << d.year << "-" << d.month << "-" << d.day;
        const int width = proportionalWidth(formatLunarText(d, kLunarLabelFormat));
        ASSERT_LE(width, lunar) << d.year << "-" << d.month << "-" << d.day;
        widestLunar = std::max(widestLunar, width);
    }
    EXPECT_LE(proportionalWidth(dateTextOf(DateTime{9999, 12, 31, 0, 0, 0, 6})), date);
    // The bound is near what the calendar really gives: a leap month's name is in it.
    EXPECT_GE(widestLunar * 10, lunar * 9) << widestLunar << " of " << lunar;
    EXPECT_TRUE(textPatternOf(FacePart::spareLabel).empty());
}

TEST(FaceFit, ALabelShrinksOnlyWhenItsWidestTextDoesNotFit) {
    struct Case {
        int nominal;
        int available;
        int perPixelOfHeight;  // the text's width per pixel of height, in tenths
        int expected;
    };
    const Case cases[] = {
        {32, 140, 40, 32},  // 128 wide: fits, kept
        {32, 128, 40, 32},  // exactly as wide as the label: fits
        {32, 127, 40, 31},  // a pixel too wide: one pixel lower (124)
        {32, 140, 80, 17},  // twice as wide a face: 17 * 8 = 136
        {48, 10, 80, 1},    // nothing fits: the least height, not 0
        {1, 0, 80, 1},
    };
    for (const Case& c : cases) {
        const auto widthAt = [&c](int height) { return height * c.perPixelOfHeight / 10; };
        EXPECT_EQ(fittingHeight(c.nominal, c.available, widthAt), c.expected)
            << c.nominal << " into " << c.available;
    }
    // Hinting: the widths are not in proportion; the largest fitting height is still found.
    const auto hinted = [](int height) { return height == 20 ? 101 : height * 5; };
    EXPECT_EQ(fittingHeight(24, 100, hinted), 19);
    const auto rounding = [](int height) { return height * 5 + (height % 2 ? 3 : 0); };
    EXPECT_EQ(fittingHeight(24, 100, rounding), 20);
}

}  // namespace
}  // namespace deskclock
