// The tick driven day by day over the whole lunar range and a little beyond, against texts
// computed independently from std::chrono's calendar. The fake clock is stepped by its own
// simple calendar, so a slip in either shows as a disagreement.
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "clockface/clock_tick.h"
#include "clockface/face_texts.h"
#include "tests/support/fake_face.h"

namespace deskclock {
namespace {

using namespace std::chrono;

constexpr std::string_view kNamesByChronoWeekday[] = {kSunday,   kMonday, kTuesday, kWednesday,
                                                      kThursday, kFriday, kSaturday};

std::string expectedDateText(const year_month_day& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::string expectedTimeText(int hour, int minute, int second) {
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", hour, minute, second);
    return text;
}

// The fake clock's calendar: the next day by month lengths and the leap-year rule, the
// weekday counted on from the first day.
void stepOneDay(DateTime& now) {
    const bool leap = (now.year % 4 == 0 && now.year % 100 != 0) || now.year % 400 == 0;
    const int monthDays[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (++now.day > monthDays[now.month - 1]) {
        now.day = 1;
        if (++now.month > 12) {
            now.month = 1;
            ++now.year;
        }
    }
    now.weekday = now.weekday % 7 + 1;
}

TEST(ClockTickWholeRange, EveryDayFrom1900To2101) {
    constexpr sys_days kStart = 1900y / January / 29;
    constexpr sys_days kEnd = 2101y / January / 3;
    constexpr sys_days kFirstInRange = 1900y / January / 31;
    constexpr sys_days kLastInRange = 2100y / December / 31;

    testing::FakeFace face;  // the lunar label starts with the layout's placeholder date
    face.calendar = LunarCalendar(DateTime{1900, 1, 29, 0, 0, 0, 2});
    DateTime today{1900, 1, 29, 0, 0, 0, 2};  // a Monday
    int ticks = 0;
    int daysSoFar = 0;
    int lunarDays = 0;

    for (sys_days day = kStart; day <= kEnd; day += days{1}, stepOneDay(today), ++daysSoFar) {
        const year_month_day date{day};
        const std::string dateText = expectedDateText(date);
        const bool inRange = day >= kFirstInRange && day <= kLastInRange;
        if (inRange) ++lunarDays;
        // One write clears the placeholder on the first tick, one each day of the range, and
        // one clears the last day's text on the first day after the range.
        const int lunarWrites = 1 + lunarDays + (day > kLastInRange ? 1 : 0);

        // Around midnight on both sides, and one time of day that wanders over the hours.
        const int n = daysSoFar;
        const int times[][3] = {
            {0, 0, 0}, {0, 0, 1}, {n * 7 % 24, n * 13 % 60, n * 29 % 60}, {23, 59, 59}};
        for (const auto& time : times) {
            DateTime now = today;
            now.hour = time[0];
            now.minute = time[1];
            now.second = time[2];
            face.clock.current = now;
            face.tick.onTick();
            ++ticks;

            ASSERT_EQ(face.time.writes, ticks) << dateText;
            ASSERT_EQ(face.time.shown, expectedTimeText(time[0], time[1], time[2])) << dateText;
            ASSERT_EQ(face.date.shown, dateText);
            ASSERT_EQ(face.weekday.shown, kNamesByChronoWeekday[weekday{day}.c_encoding()])
                << dateText;
            // Every day has a new date and weekday text: each is written once, on its first tick.
            ASSERT_EQ(face.date.writes, daysSoFar + 1) << dateText;
            ASSERT_EQ(face.weekday.writes, daysSoFar + 1) << dateText;
            ASSERT_EQ(face.lunar.writes, lunarWrites) << dateText;
            if (inRange) {
                ASSERT_EQ(face.lunar.shown,
                          formatLunarText(GregorianDate{today.year, today.month, today.day},
                                          kLunarLabelFormat))
                    << dateText;
            } else {
                ASSERT_TRUE(face.lunar.shown.empty()) << dateText;
            }
        }
    }

    EXPECT_EQ(lunarDays, 73384);
    EXPECT_EQ(lunarDays, (kLastInRange - kFirstInRange).count() + 1);
    EXPECT_TRUE(face.tick.cache().lastLunarText.empty());
}

}  // namespace
}  // namespace deskclock
