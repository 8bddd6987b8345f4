// The date box (LunarCalendar): which dates it takes, the text it keeps for them, and when
// it builds that text again.
#include <gtest/gtest.h>

#include <string>

#include "clockface/lunar/lunar_calendar.h"
#include "tests/support/allocation_count.h"

namespace deskclock {
namespace {

constexpr const char* kLabelFormat = "%Y\xC4\xEA(%S)%M%D";  // %Y年(%S)%M%D
constexpr const char* kFirstDayText =
    "\xBC\xBA\xBA\xA5\xC4\xEA(\xD6\xED)\xD5\xFD\xD4\xC2\xB3\xF5\xD2\xBB";  // 己亥年(猪)正月初一
constexpr const char* kLastDayText =
    "\xB8\xFD\xC9\xEA\xC4\xEA(\xBA\xEF)\xC0\xB0\xD4\xC2\xB3\xF5\xD2\xBB";  // 庚申年(猴)腊月初一

DateTime at(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
    return DateTime{year, month, day, hour, minute, second, 1};
}

// Outside the tables the box has no date and an empty text, at once: it never keeps the
// text of an earlier date, and it takes a date in the range again afterwards.
TEST(LunarCalendarBox, DatesOutsideTheRangeLeaveNoDateAndAnEmptyText) {
    struct Step {
        DateTime dateTime;
        const char* text;  // nullptr: no date, empty text
    };
    const Step steps[] = {
        {at(1900, 1, 31, 0), kFirstDayText},
        {at(1900, 1, 30, 23), nullptr},
        {at(1900, 1, 31, 12), kFirstDayText},
        {at(2100, 12, 31, 23), kLastDayText},
        {at(2101, 1, 1, 0), nullptr},
        {at(2100, 12, 31, 0), kLastDayText},
        {DateTime{}, nullptr},  // the layout's zero date
    };
    LunarCalendar calendar;
    calendar.setFormatText(kLabelFormat);
    for (const auto& step : steps) {
        const DateTime& t = step.dateTime;
        SCOPED_TRACE(::testing::Message()
                     << t.year << "-" << t.month << "-" << t.day << " " << t.hour);
        calendar.setDateTime(t);
        if (step.text) {
            EXPECT_EQ(calendar.lunarText(), step.text);
            EXPECT_EQ(calendar.currentDate(), (GregorianDate{t.year, t.month, t.day}));
        } else {
            EXPECT_TRUE(calendar.lunarText().empty());
            EXPECT_FALSE(calendar.currentDate().has_value());
        }
    }
    calendar.setFormatText("%y");  // a new format does not bring a date back
    EXPECT_TRUE(calendar.lunarText().empty());
}

TEST(LunarCalendarBox, CreationTakesTheClockDateInTheDefaultFormat) {
    const LunarCalendar calendar(at(2017, 2, 17, 19));
    EXPECT_EQ(calendar.currentDate(), (GregorianDate{2017, 2, 17}));
    EXPECT_TRUE(calendar.formatText().empty());
    EXPECT_EQ(
        calendar.lunarText(),
        "\xB6\xA1\xD3\xCF\xC4\xEA(\xBC\xA6)\xD5\xFD\xD4\xC2\xD8\xA5\xD2\xBB 2017-2-17");  // 丁酉年(鸡)正月廿一
                                                                                          // 2017-2-17
}

TEST(LunarCalendarBox, WithoutADateTheTextStaysEmptyUntilOneIsTaken) {
    LunarCalendar outOfRange(at(2101, 1, 1));
    EXPECT_FALSE(outOfRange.currentDate().has_value());
    EXPECT_TRUE(outOfRange.lunarText().empty());
    outOfRange.setFormatText(kLabelFormat);
    EXPECT_TRUE(outOfRange.lunarText().empty());
    outOfRange.setDateTime(at(2024, 2, 10));
    EXPECT_EQ(
        outOfRange.lunarText(),
        "\xBC\xD7\xB3\xBD\xC4\xEA(\xC1\xFA)\xD5\xFD\xD4\xC2\xB3\xF5\xD2\xBB");  // 甲辰年(龙)正月初一
}

TEST(LunarCalendarBox, FormatIsCopiedAndTheTextRebuiltAtEachSet) {
    LunarCalendar calendar(at(2024, 2, 10));
    std::string format = "%y/%m/%d";
    calendar.setFormatText(format);
    format = "changed";  // the box holds its own copy
    EXPECT_EQ(calendar.formatText(), "%y/%m/%d");
    EXPECT_EQ(calendar.lunarText(), "2024/2/10");
    EXPECT_EQ(calendar.lunarText(), calendar.lunarText());

    calendar.setDateTime(at(2024, 2, 10, 23));  // the same date again
    EXPECT_EQ(calendar.lunarText(), "2024/2/10");
    calendar.setDateTime(at(2024, 2, 11, 0));
    EXPECT_EQ(calendar.lunarText(), "2024/2/11");
    calendar.setFormatText("");
    EXPECT_EQ(calendar.lunarText(), formatLunarText({2024, 2, 11}, ""));
    EXPECT_NE(calendar.lunarText(), "2024/2/11");
}

// The date box builds its text again only when the date or the format changes, and the text
// is always the one of its date and format.
TEST(LunarCalendarBox, RebuildsOnlyForANewDateOrFormat) {
    struct Step {
        const char* what;
        DateTime dateTime;
        const char* format;  // nullptr: setDateTime only
        GregorianDate textDate;
        const char* textFormat;
        bool rebuilds;
    };
    // Every text here is longer than a string holds without the heap, so a build allocates.
    const char* const kOther = "%M%D %Y%S";
    const Step steps[] = {
        {"same date, later", at(2024, 2, 9, 23, 59, 59), nullptr, {2024, 2, 9}, "", false},
        {"new date", at(2024, 2, 10, 0, 0, 0), nullptr, {2024, 2, 10}, "", true},
        {"new format", at(2024, 2, 10, 0, 0, 1), kOther, {2024, 2, 10}, kOther, true},
        {"same format again", at(2024, 2, 10, 0, 0, 2), kOther, {2024, 2, 10}, kOther, false},
        {"same date and format", at(2024, 2, 10, 8, 0, 0), kOther, {2024, 2, 10}, kOther, false},
        {"back to the default format", at(2024, 2, 10, 9, 0, 0), "", {2024, 2, 10}, "", true},
        {"a day back", at(2024, 2, 9, 9, 0, 0), nullptr, {2024, 2, 9}, "", true},
    };
    LunarCalendar calendar(at(2024, 2, 9, 8, 0, 0));
    for (const Step& step : steps) {
        const long before = testing::allocationCount();
        calendar.setDateTime(step.dateTime);
        if (step.format) calendar.setFormatText(step.format);
        const bool rebuilt = testing::allocationCount() != before;
        EXPECT_EQ(rebuilt, step.rebuilds) << step.what;
        EXPECT_EQ(calendar.lunarText(), formatLunarText(step.textDate, step.textFormat))
            << step.what;
    }
}

}  // namespace
}  // namespace deskclock
