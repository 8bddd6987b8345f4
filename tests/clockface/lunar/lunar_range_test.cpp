// Which dates the lunar range holds, and one walk over every date of it checking the
// calendar's structure.
#include <gtest/gtest.h>

#include <string>

#include "clockface/lunar/lunar_calendar.h"
#include "gregorian_days.h"
#include "tests/support/gbk_text.h"

namespace deskclock {
namespace {

constexpr const char* kLabelFormat = "%Y\xC4\xEA(%S)%M%D";  // %Y年(%S)%M%D
TEST(LunarRange, TakesExactlyTheValidDatesOfTheRange) {
    struct Case {
        GregorianDate date;
        bool inRange;
    };
    const Case cases[] = {
        {{1900, 1, 31}, true},  {{2100, 12, 31}, true}, {{2024, 2, 29}, true},
        {{1901, 2, 18}, true},  {{2049, 1, 1}, true},   {{1900, 1, 30}, false},
        {{2101, 1, 1}, false},  {{0, 0, 0}, false},     {{2100, 2, 29}, false},
        {{2023, 2, 29}, false}, {{2024, 13, 1}, false}, {{2024, 4, 31}, false},
        {{2024, 1, 0}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isInLunarRange(c.date), c.inRange)
            << c.date.year << "-" << c.date.month << "-" << c.date.day;
    }
}

// Every date of the range, in order: the calendar's structure must hold throughout.
TEST(LunarRange, EveryDateKeepsTheCalendarsStructure) {
    const GregorianDate end = testing::nextDate(kLastLunarDate);
    LunarDate previous{};
    StemBranch previousYear = yearStemBranch(kFirstLunarDate);
    EXPECT_EQ(previousYear, (StemBranch{5, 11}));  // 己亥: lunar year 1900 begins before 立春
    int yearDays = 0, yearMonths = 0, yearLeapMonths = 0, yearChanges = 0;
    int lastChangeYear = kFirstLunarDate.year - 1;  // the range begins before 立春 of 1900
    int checkedYears = 0, dates = 0;

    for (GregorianDate d = kFirstLunarDate; d != end; d = testing::nextDate(d), ++dates) {
        SCOPED_TRACE(::testing::Message() << d.year << "-" << d.month << "-" << d.day);
        const LunarDate l = toLunarDate(d);
        ASSERT_TRUE(l.month >= 1 && l.month <= 12 && l.day >= 1 && l.day <= 30);

        if (d == kFirstLunarDate) {
            ASSERT_EQ(l, (LunarDate{1, false, 1}));
        } else if (l.day == 1) {
            // A new month follows day 29 or 30, and is either the next number or the leap
            // month repeating the number of the month just ended.
            ASSERT_TRUE(previous.day == 29 || previous.day == 30) << previous.day;
            if (l.isLeapMonth) {
                ASSERT_FALSE(previous.isLeapMonth);
                ASSERT_EQ(l.month, previous.month);
            } else {
                ASSERT_EQ(l.month, previous.month % 12 + 1);
            }
        } else {
            ASSERT_EQ(l, (LunarDate{previous.month, previous.isLeapMonth, previous.day + 1}));
        }

        // A lunar year ends on the day before month 1, day 1.
        if (l.month == 1 && !l.isLeapMonth && l.day == 1 && yearDays > 0) {
            EXPECT_EQ(yearMonths == 13 ? 1 : 0, yearLeapMonths) << "months " << yearMonths;
            if (yearMonths == 12) {
                EXPECT_TRUE(yearDays >= 353 && yearDays <= 355) << yearDays;
            } else {
                EXPECT_EQ(yearMonths, 13);
                EXPECT_TRUE(yearDays >= 383 && yearDays <= 385) << yearDays;
            }
            ++checkedYears;
            yearDays = yearMonths = yearLeapMonths = 0;
        }
        ++yearDays;
        if (l.day == 1) ++yearMonths;
        if (l.day == 1 && l.isLeapMonth) ++yearLeapMonths;

        // The stem-branch moves on by one, once a year, early in February.
        const StemBranch year = yearStemBranch(d);
        if (year != previousYear) {
            EXPECT_EQ(year,
                      (StemBranch{(previousYear.stem + 1) % 10, (previousYear.branch + 1) % 12}));
            EXPECT_EQ(d.month, 2);
            EXPECT_TRUE(d.day >= 3 && d.day <= 5) << d.day;
            EXPECT_EQ(d.year, lastChangeYear + 1);
            lastChangeYear = d.year;
            ++yearChanges;
        }
        previousYear = year;

        const Text text = formatLunarText(d, kLabelFormat);
        ASSERT_TRUE(deskclock::testing::isWellFormedGbk(text));
        ASSERT_GE(text.size(), 14u);  // 干支年(肖)月日: at least seven characters
        previous = l;
    }
    EXPECT_EQ(dates, 73384);
    EXPECT_EQ(checkedYears, 2100 - 1900);         // every lunar year but the last, cut by the range
    EXPECT_EQ(yearChanges, 2100 - 1900 + 1);      // 立春 of every year, 1900's included
    EXPECT_EQ(previousYear, (StemBranch{6, 8}));  // 庚申
}

}  // namespace
}  // namespace deskclock
