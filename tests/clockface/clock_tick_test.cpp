#include "clockface/clock_tick.h"

#include <gtest/gtest.h>

#include "clockface/face_texts.h"
#include "tests/support/allocation_count.h"
#include "tests/support/fake_face.h"

namespace deskclock {
namespace {

using testing::FakeFace;

// weekday: 1 = Sunday ... 7 = Saturday
DateTime at(int year, int month, int day, int hour, int minute, int second, int weekday) {
    return DateTime{year, month, day, hour, minute, second, weekday};
}

TEST(ClockTexts, TimeHasNoLeadingZeroHourAndTwoDigitMinutesAndSeconds) {
    struct Case {
        int h, m, s;
        const char* expected;
    };
    const Case cases[] = {
        {9, 5, 7, "9:05:07"},     {0, 0, 0, "0:00:00"},    {10, 0, 0, "10:00:00"},
        {23, 59, 59, "23:59:59"}, {12, 30, 9, "12:30:09"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(timeTextOf(at(2017, 2, 17, c.h, c.m, c.s, 6)), c.expected);
    }
    EXPECT_EQ(timeTextOf(at(2017, 2, 17, 9, 5, 7, 6)).size(), 7u);
    EXPECT_EQ(timeTextOf(at(2017, 2, 17, 10, 0, 0, 6)).size(), 8u);
}

TEST(ClockTexts, WeekdayNamesAreGbkBytes) {
    const char* expected[] = {
        "\xD0\xC7\xC6\xDA\xC8\xD5",  // 星期日, Sunday = 1
        "\xD0\xC7\xC6\xDA\xD2\xBB",  // 星期一
        "\xD0\xC7\xC6\xDA\xB6\xFE",  // 星期二
        "\xD0\xC7\xC6\xDA\xC8\xFD",  // 星期三
        "\xD0\xC7\xC6\xDA\xCB\xC4",  // 星期四
        "\xD0\xC7\xC6\xDA\xCE\xE5",  // 星期五
        "\xD0\xC7\xC6\xDA\xC1\xF9",  // 星期六, Saturday = 7
    };
    for (int weekday = 1; weekday <= 7; ++weekday) {
        EXPECT_EQ(weekdayTextOf(weekday), expected[weekday - 1]) << weekday;
    }
}

TEST(ClockTexts, DateIsYearThenZeroPaddedMonthAndDay) {
    EXPECT_EQ(dateTextOf(at(2017, 2, 17, 0, 0, 0, 6)), "2017-02-17");
    EXPECT_EQ(dateTextOf(at(2024, 1, 1, 0, 0, 0, 2)), "2024-01-01");
    EXPECT_EQ(dateTextOf(at(2048, 12, 31, 0, 0, 0, 5)), "2048-12-31");
}

TEST(ClockTick, FirstTickWritesEveryLabelAndFillsTheCache) {
    FakeFace face;
    face.clock.current = at(2017, 2, 17, 9, 5, 7, 6);
    face.tick.onTick();

    EXPECT_EQ(face.time.shown, "9:05:07");
    EXPECT_EQ(face.weekday.shown, kFriday);
    EXPECT_EQ(face.date.shown, "2017-02-17");
    EXPECT_EQ(face.lunar.shown, formatLunarText({2017, 2, 17}, kLunarLabelFormat));
    EXPECT_EQ(face.calendar.formatText(), kLunarLabelFormat);
    EXPECT_EQ(face.tick.cache().lastWeekdayText, face.weekday.shown);
    EXPECT_EQ(face.tick.cache().lastDateText, face.date.shown);
    EXPECT_EQ(face.tick.cache().lastLunarText, face.lunar.shown);
}

TEST(ClockTick, WithinADayOnlyTheTimeLabelIsWritten) {
    FakeFace face;
    face.clock.current = at(2024, 3, 9, 10, 0, 0, 7);
    face.tick.onTick();
    for (int second = 1; second <= 5; ++second) {
        face.clock.current.second = second;
        face.tick.onTick();
    }
    face.tick.onTick();  // the same second again: the time label is still written

    EXPECT_EQ(face.time.writes, 7);
    EXPECT_EQ(face.time.shown, "10:00:05");
    EXPECT_EQ(face.weekday.writes, 1);
    EXPECT_EQ(face.date.writes, 1);
    EXPECT_EQ(face.lunar.writes, 1);
}

TEST(ClockTick, MidnightRewritesWeekdayDateAndLunarOnce) {
    FakeFace face;
    face.clock.current = at(2024, 3, 9, 23, 59, 59, 7);  // a Saturday
    face.tick.onTick();
    const Text saturdayLunar = face.lunar.shown;

    face.clock.current = at(2024, 3, 10, 0, 0, 0, 1);  // Sunday
    face.tick.onTick();
    face.clock.current.second = 1;
    face.tick.onTick();

    EXPECT_EQ(face.time.shown, "0:00:01");
    EXPECT_EQ(face.weekday.shown, kSunday);
    EXPECT_EQ(face.date.shown, "2024-03-10");
    EXPECT_EQ(face.weekday.writes, 2);
    EXPECT_EQ(face.date.writes, 2);
    EXPECT_EQ(face.lunar.writes, 2);
    EXPECT_EQ(face.lunar.shown, formatLunarText({2024, 3, 10}, kLunarLabelFormat));
    EXPECT_NE(face.lunar.shown, saturdayLunar);
}

TEST(ClockTick, ASteadyTickBuildsNothingButTheTimeAndAllocatesNothing) {
    // Within a day the lunar text is the date box's, already built; the time text is short
    // enough to live in the string itself. Any rebuild of the lunar text allocates.
    FakeFace face;
    face.clock.current = at(2024, 3, 9, 10, 0, 0, 7);
    face.tick.onTick();
    const Text lunar = face.lunar.shown;
    const long before = testing::allocationCount();
    for (int second = 1; second <= 59; ++second) {
        face.clock.current.second = second;
        face.clock.current.millisecond = second * 16;
        face.tick.onTick();
    }
    EXPECT_EQ(testing::allocationCount() - before, 0);
    EXPECT_EQ(face.time.shown, "10:00:59");
    EXPECT_EQ(face.lunar.writes, 1);
    EXPECT_EQ(face.calendar.lunarText(), lunar);
}

TEST(ClockTick, EachTextComesFromAReadingOfItsOwn) {
    // Readings in the tick's order: time, lunar date, weekday, date.
    FakeFace face;
    face.clock.queued = {at(2024, 3, 9, 23, 59, 59, 7), at(2024, 3, 10, 0, 0, 0, 1),
                         at(2024, 3, 10, 0, 0, 0, 1), at(2024, 3, 10, 0, 0, 0, 1)};
    const DateTime shown = face.tick.onTick();
    EXPECT_EQ(face.clock.readings, 4);
    EXPECT_EQ(shown, at(2024, 3, 9, 23, 59, 59, 7)) << "not the time text's reading";
    EXPECT_EQ(face.time.shown, "23:59:59");
    EXPECT_EQ(face.date.shown, "2024-03-10");
}

// The next tick goes just after the second that follows the shown one (here 200 µs), counted
// from the reading taken when it is placed, to the microsecond.
TEST(NextTick, IsPlacedFromTheShownSecond) {
    using std::chrono::microseconds;
    const auto ms = [](DateTime t, int millisecond, int microsecond = 0) {
        t.millisecond = millisecond;
        t.microsecond = microsecond;
        return t;
    };
    const DateTime noon = at(2024, 3, 9, 12, 0, 0, 7);
    struct Case {
        const char* what;
        DateTime shown, now;
        long long expected;  // µs
    };
    const Case cases[] = {
        {"placed at once", ms(noon, 7), ms(noon, 7), 993'200},
        {"to the microsecond", ms(noon, 7, 250), ms(noon, 7, 900), 992'300},
        {"read at .999, placed in the next second", ms(noon, 999, 999),
         ms(at(2024, 3, 9, 12, 0, 1, 7), 0, 40), 160},
        {"a boundary crossed during the tick, placed after the margin", ms(noon, 999, 900),
         ms(at(2024, 3, 9, 12, 0, 1, 7), 0, 300), 1},
        {"a timer that fired early", ms(noon, 999, 950), ms(noon, 999, 980), 220},
        {"across midnight and a month", ms(at(2024, 3, 31, 23, 59, 59, 1), 999),
         ms(at(2024, 4, 1, 0, 0, 0, 2), 1), 1},
        {"across a year", ms(at(2024, 12, 31, 23, 59, 59, 3), 999),
         ms(at(2025, 1, 1, 0, 0, 0, 4), 0), 200},
        {"the next second already due: at once", ms(noon, 500),
         ms(at(2024, 3, 9, 12, 0, 1, 7), 600), 1},
        {"the clock set back between the readings", ms(noon, 500),
         ms(at(2024, 3, 9, 11, 0, 0, 7), 200, 500), 799'700},
        {"before 1970", ms(at(1969, 12, 31, 23, 59, 59, 4), 998),
         ms(at(1969, 12, 31, 23, 59, 59, 4), 999, 500), 700},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(delayToNextTick(c.shown, c.now, microseconds(200)), microseconds(c.expected))
            << c.what;
    }
}

// Outside the calendar's range the box has no date: the first tick clears the layout's
// placeholder date once, and later ticks write nothing more.
TEST(ClockTick, OutsideTheRangeTheFirstTickClearsThePlaceholderOnce) {
    for (const DateTime start : {at(1900, 1, 30, 8, 0, 0, 3), at(2101, 1, 1, 8, 0, 0, 7)}) {
        SCOPED_TRACE(start.year);
        FakeFace face;
        face.calendar = LunarCalendar(start);  // created on the clock's date, as the window does
        ASSERT_EQ(face.lunar.shown, kLunarLabelInitialText);
        face.clock.current = start;
        face.tick.onTick();
        face.clock.current.second = 1;
        face.tick.onTick();

        EXPECT_EQ(face.lunar.writes, 1);
        EXPECT_TRUE(face.lunar.shown.empty());
        EXPECT_TRUE(face.tick.cache().lastLunarText.empty());
        EXPECT_EQ(face.date.shown, dateTextOf(start));
    }
}

// Across either end of the range, at midnight: the text of the last day in the range clears on
// the first day after it, and the first day in the range shows at once.
TEST(ClockTick, CrossingAnEndOfTheRangeAtMidnight) {
    struct Case {
        DateTime before, after;
        bool showsAfter;
    };
    const Case cases[] = {
        {at(2100, 12, 31, 23, 59, 59, 6), at(2101, 1, 1, 0, 0, 0, 7), false},
        {at(1900, 1, 30, 23, 59, 59, 3), at(1900, 1, 31, 0, 0, 0, 4), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after.year);
        FakeFace face;
        face.calendar = LunarCalendar(c.before);
        face.clock.current = c.before;
        face.tick.onTick();
        const Text before = face.lunar.shown;
        face.clock.current = c.after;
        face.tick.onTick();
        face.clock.current.second = 1;
        face.tick.onTick();

        EXPECT_EQ(face.lunar.writes, 2);
        EXPECT_EQ(before.empty(), c.showsAfter);
        if (c.showsAfter) {
            EXPECT_EQ(face.lunar.shown, formatLunarText({1900, 1, 31}, kLunarLabelFormat));
        } else {
            EXPECT_TRUE(face.lunar.shown.empty());
        }
        EXPECT_EQ(face.tick.cache().lastLunarText, face.lunar.shown);
    }
}

TEST(ClockTick, TheCacheHoldsWhatTheLabelGivesBack) {
    // A label that stores a shortened copy: the tick must cache the read-back text and so
    // write the label again on the next tick, since its own text differs from the cache.
    struct ClippingLabel final : TickLabel {
        Text shown;
        int writes = 0;
        void setText(std::string_view text) override {
            shown = Text(text.substr(0, 4));
            ++writes;
        }
        Text text() const override { return shown; }
    } date;
    testing::FakeClock clock;
    testing::FakeLabel time, weekday, lunar;
    LunarCalendar calendar;
    ClockTick tick{clock, ClockLabels{time, weekday, date, lunar}, calendar,
                   /*lunarTextOnScreen=*/""};
    clock.current = at(2024, 1, 1, 8, 0, 0, 2);
    tick.onTick();
    tick.onTick();
    EXPECT_EQ(tick.cache().lastDateText, "2024");
    EXPECT_EQ(date.writes, 2);
}

}  // namespace
}  // namespace deskclock
