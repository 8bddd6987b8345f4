// The calendar itself: known dates of the Chinese calendar, the year's stem-branch at the
// Start of Spring, and the name tables.
#include <gtest/gtest.h>

#include <span>

#include "clockface/lunar/lunar_calendar.h"
#include "gregorian_days.h"

namespace deskclock {
namespace {

// The clock's format: %Y年(%S)%M%D
constexpr const char* kLabelFormat = "%Y\xC4\xEA(%S)%M%D";

struct ReferencePoint {
    GregorianDate date;
    LunarDate lunar;
    const char* text;  // by kLabelFormat
};

void expectReferencePoints(std::span<const ReferencePoint> points) {
    for (const auto& p : points) {
        SCOPED_TRACE(::testing::Message()
                     << p.date.year << "-" << p.date.month << "-" << p.date.day);
        EXPECT_EQ(toLunarDate(p.date), p.lunar);
        EXPECT_EQ(formatLunarText(p.date, kLabelFormat), p.text);
    }
}

TEST(LunarCalendar, ReferencePointsGiveTheirLunarDateAndText) {
    const ReferencePoint points[] = {
        {{1901, 2, 19},
         {1, false, 1},
         "\xD0\xC1\xB3\xF3\xC4\xEA(\xC5\xA3)\xD5\xFD\xD4\xC2\xB3\xF5\xD2\xBB"},  // 辛丑年(牛)正月初一
        {{2017, 1, 28},
         {1, false, 1},
         "\xB1\xFB\xC9\xEA\xC4\xEA(\xBA\xEF)\xD5\xFD\xD4\xC2\xB3\xF5\xD2\xBB"},  // 丙申年(猴)正月初一
        {{2017, 2, 3},
         {1, false, 7},
         "\xB6\xA1\xD3\xCF\xC4\xEA(\xBC\xA6)\xD5\xFD\xD4\xC2\xB3\xF5\xC6\xDF"},  // 丁酉年(鸡)正月初七
        {{2020, 5, 23},
         {4, true, 1},
         "\xB8\xFD\xD7\xD3\xC4\xEA(\xCA\xF3)\xC8\xF2\xCB\xC4\xD4\xC2\xB3\xF5\xD2\xBB"},  // 庚子年(鼠)闰四月初一
        {{2023, 3, 21},
         {2, false, 30},
         "\xB9\xEF\xC3\xAE\xC4\xEA(\xCD\xC3)\xB6\xFE\xD4\xC2\xC8\xFD\xCA\xAE"},  // 癸卯年(兔)二月三十
        {{2023, 3, 22},
         {2, true, 1},
         "\xB9\xEF\xC3\xAE\xC4\xEA(\xCD\xC3)\xC8\xF2\xB6\xFE\xD4\xC2\xB3\xF5\xD2\xBB"},  // 癸卯年(兔)闰二月初一
        {{2024, 1, 1},
         {11, false, 20},
         "\xB9\xEF\xC3\xAE\xC4\xEA(\xCD\xC3)\xB6\xAC\xD4\xC2\xB6\xFE\xCA\xAE"},  // 癸卯年(兔)冬月二十
        {{2024, 1, 11},
         {12, false, 1},
         "\xB9\xEF\xC3\xAE\xC4\xEA(\xCD\xC3)\xC0\xB0\xD4\xC2\xB3\xF5\xD2\xBB"},  // 癸卯年(兔)腊月初一
        {{2024, 2, 3},
         {12, false, 24},
         "\xB9\xEF\xC3\xAE\xC4\xEA(\xCD\xC3)\xC0\xB0\xD4\xC2\xD8\xA5\xCB\xC4"},  // 癸卯年(兔)腊月廿四
        {{2024, 2, 4},
         {12, false, 25},
         "\xBC\xD7\xB3\xBD\xC4\xEA(\xC1\xFA)\xC0\xB0\xD4\xC2\xD8\xA5\xCE\xE5"},  // 甲辰年(龙)腊月廿五
        {{2024, 2, 9},
         {12, false, 30},
         "\xBC\xD7\xB3\xBD\xC4\xEA(\xC1\xFA)\xC0\xB0\xD4\xC2\xC8\xFD\xCA\xAE"},  // 甲辰年(龙)腊月三十
        {{2024, 2, 10},
         {1, false, 1},
         "\xBC\xD7\xB3\xBD\xC4\xEA(\xC1\xFA)\xD5\xFD\xD4\xC2\xB3\xF5\xD2\xBB"},  // 甲辰年(龙)正月初一
        {{2024, 3, 9},
         {1, false, 29},
         "\xBC\xD7\xB3\xBD\xC4\xEA(\xC1\xFA)\xD5\xFD\xD4\xC2\xD8\xA5\xBE\xC5"},  // 甲辰年(龙)正月廿九
        {{2024, 3, 10},
         {2, false, 1},
         "\xBC\xD7\xB3\xBD\xC4\xEA(\xC1\xFA)\xB6\xFE\xD4\xC2\xB3\xF5\xD2\xBB"},  // 甲辰年(龙)二月初一
        {{2033, 1, 31},
         {1, false, 1},
         "\xC8\xC9\xD7\xD3\xC4\xEA(\xCA\xF3)\xD5\xFD\xD4\xC2\xB3\xF5\xD2\xBB"},  // 壬子年(鼠)正月初一
        {{2033, 12, 22},
         {11, true, 1},
         "\xB9\xEF\xB3\xF3\xC4\xEA(\xC5\xA3)\xC8\xF2\xB6\xAC\xD4\xC2\xB3\xF5\xD2\xBB"},  // 癸丑年(牛)闰冬月初一
        {{2048, 12, 31},
         {11, false, 27},
         "\xCE\xEC\xB3\xBD\xC4\xEA(\xC1\xFA)\xB6\xAC\xD4\xC2\xD8\xA5\xC6\xDF"},  // 戊辰年(龙)冬月廿七
    };
    expectReferencePoints(points);
}

// The years the tables reach beyond 1901-02-19 .. 2048-12-31: lunar year 1900 and the lunar
// dates of 2049 .. 2100, as the published calendars give them (lunar-javascript and the widely
// copied 1900-2100 table agree on each). 2057-09-28/29 is the named exception of the tables.
TEST(LunarCalendar, PublishedDatesOf1900AndOf2049To2100) {
    const ReferencePoint points[] = {
        {{1900, 1, 31},
         {1, false, 1},
         "\xBC\xBA\xBA\xA5\xC4\xEA(\xD6\xED)\xD5\xFD\xD4\xC2\xB3\xF5\xD2\xBB"},  // 己亥年(猪)正月初一
        {{1900, 2, 4},
         {1, false, 5},
         "\xB8\xFD\xD7\xD3\xC4\xEA(\xCA\xF3)\xD5\xFD\xD4\xC2\xB3\xF5\xCE\xE5"},  // 庚子年(鼠)正月初五
        {{1900, 9, 24},
         {8, true, 1},
         "\xB8\xFD\xD7\xD3\xC4\xEA(\xCA\xF3)\xC8\xF2\xB0\xCB\xD4\xC2\xB3\xF5\xD2\xBB"},  // 庚子年(鼠)闰八月初一
        {{1901, 2, 18},
         {12, false, 30},
         "\xD0\xC1\xB3\xF3\xC4\xEA(\xC5\xA3)\xC0\xB0\xD4\xC2\xC8\xFD\xCA\xAE"},  // 辛丑年(牛)腊月三十
        {{2049, 1, 1},
         {11, false, 28},
         "\xCE\xEC\xB3\xBD\xC4\xEA(\xC1\xFA)\xB6\xAC\xD4\xC2\xD8\xA5\xB0\xCB"},  // 戊辰年(龙)冬月廿八
        {{2049, 2, 2},
         {1, false, 1},
         "\xCE\xEC\xB3\xBD\xC4\xEA(\xC1\xFA)\xD5\xFD\xD4\xC2\xB3\xF5\xD2\xBB"},  // 戊辰年(龙)正月初一
        {{2049, 2, 3},
         {1, false, 2},
         "\xBC\xBA\xCB\xC8\xC4\xEA(\xC9\xDF)\xD5\xFD\xD4\xC2\xB3\xF5\xB6\xFE"},  // 己巳年(蛇)正月初二
        {{2050, 4, 21},
         {3, true, 1},
         "\xB8\xFD\xCE\xE7\xC4\xEA(\xC2\xED)\xC8\xF2\xC8\xFD\xD4\xC2\xB3\xF5\xD2\xBB"},  // 庚午年(马)闰三月初一
        {{2057, 9, 28},
         {8, false, 30},
         "\xB6\xA1\xB3\xF3\xC4\xEA(\xC5\xA3)\xB0\xCB\xD4\xC2\xC8\xFD\xCA\xAE"},  // 丁丑年(牛)八月三十
        {{2057, 9, 29},
         {9, false, 1},
         "\xB6\xA1\xB3\xF3\xC4\xEA(\xC5\xA3)\xBE\xC5\xD4\xC2\xB3\xF5\xD2\xBB"},  // 丁丑年(牛)九月初一
        {{2099, 3, 22},
         {2, true, 1},
         "\xBC\xBA\xCE\xB4\xC4\xEA(\xD1\xF2)\xC8\xF2\xB6\xFE\xD4\xC2\xB3\xF5\xD2\xBB"},  // 己未年(羊)闰二月初一
        {{2100, 2, 8},
         {12, false, 30},
         "\xB8\xFD\xC9\xEA\xC4\xEA(\xBA\xEF)\xC0\xB0\xD4\xC2\xC8\xFD\xCA\xAE"},  // 庚申年(猴)腊月三十
        {{2100, 2, 9},
         {1, false, 1},
         "\xB8\xFD\xC9\xEA\xC4\xEA(\xBA\xEF)\xD5\xFD\xD4\xC2\xB3\xF5\xD2\xBB"},  // 庚申年(猴)正月初一
        {{2100, 12, 31},
         {12, false, 1},
         "\xB8\xFD\xC9\xEA\xC4\xEA(\xBA\xEF)\xC0\xB0\xD4\xC2\xB3\xF5\xD2\xBB"},  // 庚申年(猴)腊月初一
    };
    expectReferencePoints(points);
}

// Each lunar new year is month 1, day 1, and the day before it is the last day (29 or 30)
// of month 12 of the year before.
TEST(LunarCalendar, LunarNewYears) {
    const GregorianDate newYears[] = {
        {1916, 2, 3},  {1950, 2, 17}, {1990, 1, 27}, {2000, 2, 5},  {2017, 1, 28},
        {2020, 1, 25}, {2023, 1, 22}, {2024, 2, 10}, {2033, 1, 31}, {2048, 2, 14},
    };
    for (const auto& d : newYears) {
        SCOPED_TRACE(::testing::Message() << d.year << "-" << d.month << "-" << d.day);
        EXPECT_EQ(toLunarDate(d), (LunarDate{1, false, 1}));
        const LunarDate last = toLunarDate(testing::previousDate(d));
        EXPECT_EQ(last.month, 12);
        EXPECT_FALSE(last.isLeapMonth);
        EXPECT_TRUE(last.day == 29 || last.day == 30) << last.day;
    }
}

// The leap month of a year, and that it is the only one: every day from the first day of
// the leap month back to the lunar new year and on to the next is scanned.
TEST(LunarCalendar, LeapMonths) {
    struct Case {
        GregorianDate newYear, nextNewYear;
        int leapMonth;  // 0: none
        GregorianDate leapStart;
    };
    const Case cases[] = {
        {{2017, 1, 28}, {2018, 2, 16}, 6, {2017, 7, 23}},
        {{2020, 1, 25}, {2021, 2, 12}, 4, {2020, 5, 23}},
        {{2023, 1, 22}, {2024, 2, 10}, 2, {2023, 3, 22}},
        {{2025, 1, 29}, {2026, 2, 17}, 6, {2025, 7, 25}},
        {{2033, 1, 31}, {2034, 2, 19}, 11, {2033, 12, 22}},
        {{2024, 2, 10}, {2025, 1, 29}, 0, {}},
        {{2048, 2, 14}, {2048, 12, 31}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "lunar year " << c.newYear.year);
        if (c.leapMonth != 0) {
            EXPECT_EQ(toLunarDate(c.leapStart), (LunarDate{c.leapMonth, true, 1}));
        }
        int leapDays = 0;
        for (GregorianDate d = c.newYear; d != c.nextNewYear; d = testing::nextDate(d)) {
            const LunarDate l = toLunarDate(d);
            if (l.isLeapMonth) {
                ++leapDays;
                EXPECT_EQ(l.month, c.leapMonth);
            }
        }
        if (c.leapMonth == 0) {
            EXPECT_EQ(leapDays, 0);
        } else {
            EXPECT_TRUE(leapDays == 29 || leapDays == 30) << leapDays;
        }
    }
}

// The year's stem-branch changes on the date of the Start of Spring, not at the lunar new
// year: the day before is still the old year, the day itself already the new one.
TEST(YearStemBranch, ChangesOnTheDateOfTheStartOfSpring) {
    struct Case {
        GregorianDate springStart;
        StemBranch before, from;
    };
    const Case cases[] = {
        {{2017, 2, 3}, {2, 8}, {3, 9}},    // 丙申 -> 丁酉
        {{2019, 2, 4}, {4, 10}, {5, 11}},  // 戊戌 -> 己亥
        {{2024, 2, 4}, {9, 3}, {0, 4}},    // 癸卯 -> 甲辰
        {{2025, 2, 3}, {0, 4}, {1, 5}},    // 甲辰 -> 乙巳
        {{2048, 2, 4}, {3, 3}, {4, 4}},    // 丁卯 -> 戊辰
    };
    for (const auto& c : cases) {
        const GregorianDate eve = testing::previousDate(c.springStart);
        SCOPED_TRACE(c.springStart.year);
        EXPECT_EQ(yearStemBranch(eve), c.before);
        EXPECT_EQ(yearStemBranch(c.springStart), c.from);
    }
    EXPECT_EQ(yearStemBranch({1901, 2, 19}), (StemBranch{7, 1}));  // 辛丑
    EXPECT_EQ(yearStemBranch({1984, 6, 1}), (StemBranch{0, 0}));   // 甲子
    EXPECT_EQ(yearStemBranch({2024, 1, 1}), (StemBranch{9, 3}));   // January: still 癸卯
}

// The box drops the time of day: 00:00:00 and 23:59:59 of the same date give the same text.
TEST(LunarCalendar, StartOfSpringHoldsForTheWholeDay) {
    struct Case {
        DateTime day;
        const char* text;
    };
    const Case cases[] = {
        {{2024, 2, 3},
         "\xB9\xEF\xC3\xAE\xC4\xEA(\xCD\xC3)\xC0\xB0\xD4\xC2\xD8\xA5\xCB\xC4"},  // 癸卯年(兔)腊月廿四
        {{2024, 2, 4},
         "\xBC\xD7\xB3\xBD\xC4\xEA(\xC1\xFA)\xC0\xB0\xD4\xC2\xD8\xA5\xCE\xE5"},  // 甲辰年(龙)腊月廿五
        {{2017, 1, 28},
         "\xB1\xFB\xC9\xEA\xC4\xEA(\xBA\xEF)\xD5\xFD\xD4\xC2\xB3\xF5\xD2\xBB"},  // 丙申年(猴)正月初一
        {{2019, 2, 4},
         "\xBC\xBA\xBA\xA5\xC4\xEA(\xD6\xED)\xC0\xB0\xD4\xC2\xC8\xFD\xCA\xAE"},  // 己亥年(猪)腊月三十
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.day.year << "-" << c.day.month << "-" << c.day.day);
        LunarCalendar calendar;
        calendar.setFormatText(kLabelFormat);
        DateTime t = c.day;
        t.hour = 0, t.minute = 0, t.second = 0;
        calendar.setDateTime(t);
        EXPECT_EQ(calendar.lunarText(), c.text);
        t.hour = 23, t.minute = 59, t.second = 59;
        calendar.setDateTime(t);
        EXPECT_EQ(calendar.lunarText(), c.text);
    }
}

TEST(LunarNames, MonthNames) {
    struct Case {
        int month;
        const char* plain;
        const char* leap;
    };
    const Case cases[] = {
        {1, "\xD5\xFD\xD4\xC2", "\xC8\xF2\xD5\xFD\xD4\xC2"},   // 正月, 闰正月
        {2, "\xB6\xFE\xD4\xC2", "\xC8\xF2\xB6\xFE\xD4\xC2"},   // 二月, 闰二月
        {3, "\xC8\xFD\xD4\xC2", "\xC8\xF2\xC8\xFD\xD4\xC2"},   // 三月, 闰三月
        {4, "\xCB\xC4\xD4\xC2", "\xC8\xF2\xCB\xC4\xD4\xC2"},   // 四月, 闰四月
        {5, "\xCE\xE5\xD4\xC2", "\xC8\xF2\xCE\xE5\xD4\xC2"},   // 五月, 闰五月
        {6, "\xC1\xF9\xD4\xC2", "\xC8\xF2\xC1\xF9\xD4\xC2"},   // 六月, 闰六月
        {7, "\xC6\xDF\xD4\xC2", "\xC8\xF2\xC6\xDF\xD4\xC2"},   // 七月, 闰七月
        {8, "\xB0\xCB\xD4\xC2", "\xC8\xF2\xB0\xCB\xD4\xC2"},   // 八月, 闰八月
        {9, "\xBE\xC5\xD4\xC2", "\xC8\xF2\xBE\xC5\xD4\xC2"},   // 九月, 闰九月
        {10, "\xCA\xAE\xD4\xC2", "\xC8\xF2\xCA\xAE\xD4\xC2"},  // 十月, 闰十月
        {11, "\xB6\xAC\xD4\xC2", "\xC8\xF2\xB6\xAC\xD4\xC2"},  // 冬月, 闰冬月
        {12, "\xC0\xB0\xD4\xC2", "\xC8\xF2\xC0\xB0\xD4\xC2"},  // 腊月, 闰腊月
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lunarMonthName(c.month, false), c.plain) << c.month;
        EXPECT_EQ(lunarMonthName(c.month, true), c.leap) << c.month;
    }
}

TEST(LunarNames, DayNames) {
    const char* names[] = {
        "\xB3\xF5\xD2\xBB", "\xB3\xF5\xB6\xFE", "\xB3\xF5\xC8\xFD",
        "\xB3\xF5\xCB\xC4", "\xB3\xF5\xCE\xE5",  // 初一 初二 初三 初四 初五
        "\xB3\xF5\xC1\xF9", "\xB3\xF5\xC6\xDF", "\xB3\xF5\xB0\xCB",
        "\xB3\xF5\xBE\xC5", "\xB3\xF5\xCA\xAE",  // 初六 初七 初八 初九 初十
        "\xCA\xAE\xD2\xBB", "\xCA\xAE\xB6\xFE", "\xCA\xAE\xC8\xFD",
        "\xCA\xAE\xCB\xC4", "\xCA\xAE\xCE\xE5",  // 十一 十二 十三 十四 十五
        "\xCA\xAE\xC1\xF9", "\xCA\xAE\xC6\xDF", "\xCA\xAE\xB0\xCB",
        "\xCA\xAE\xBE\xC5", "\xB6\xFE\xCA\xAE",  // 十六 十七 十八 十九 二十
        "\xD8\xA5\xD2\xBB", "\xD8\xA5\xB6\xFE", "\xD8\xA5\xC8\xFD",
        "\xD8\xA5\xCB\xC4", "\xD8\xA5\xCE\xE5",  // 廿一 廿二 廿三 廿四 廿五
        "\xD8\xA5\xC1\xF9", "\xD8\xA5\xC6\xDF", "\xD8\xA5\xB0\xCB",
        "\xD8\xA5\xBE\xC5", "\xC8\xFD\xCA\xAE",  // 廿六 廿七 廿八 廿九 三十
    };
    for (int day = 1; day <= 30; ++day) EXPECT_EQ(lunarDayName(day), names[day - 1]) << day;
}

TEST(LunarNames, ZodiacNames) {
    const char* names[] = {
        "\xCA\xF3", "\xC5\xA3", "\xBB\xA2",
        "\xCD\xC3", "\xC1\xFA", "\xC9\xDF",  // 鼠 牛 虎 兔 龙 蛇
        "\xC2\xED", "\xD1\xF2", "\xBA\xEF",
        "\xBC\xA6", "\xB9\xB7", "\xD6\xED",  // 马 羊 猴 鸡 狗 猪
    };
    for (int branch = 0; branch < 12; ++branch)
        EXPECT_EQ(zodiacName(branch), names[branch]) << branch;
}

}  // namespace
}  // namespace deskclock
