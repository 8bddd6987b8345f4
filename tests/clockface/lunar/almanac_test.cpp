// The day's almanac: its text on a table of dates, and its quick lookups (the terms around a
// date, the next festival) against plain day-by-day searches over the whole range.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

#include "almanac_cases.h"
#include "clockface/lunar/almanac.h"

namespace deskclock {
namespace {

struct TextCase {
    GregorianDate date;
    std::initializer_list<std::string_view> lines;
};

Text joinedLines(std::initializer_list<std::string_view> lines) {
    Text text;
    for (const std::string_view line : lines) {
        if (!text.empty()) text += "\r\n";
        text += line;
    }
    return text;
}

TEST(AlmanacText, TellsTheDayOnATableOfDates) {
    const TextCase table[] = {
        {{2026, 12, 13},
         {cases::k20261213a, cases::k20261213b, cases::k20261213c, cases::k20261213d}},
        {{2027, 1, 12},
         {cases::k20270112a, cases::k20270112b, cases::k20270112c, cases::k20270112d}},
        {{2026, 12, 6},
         {cases::k20261206a, cases::k20261206b, cases::k20261206c, cases::k20261206d}},
        {{2026, 12, 7},
         {cases::k20261207a, cases::k20261207b, cases::k20261207c, cases::k20261207d}},
        {{2026, 12, 22},
         {cases::k20261222a, cases::k20261222b, cases::k20261222c, cases::k20261222d}},
        {{2026, 4, 5},
         {cases::k20260405a, cases::k20260405b, cases::k20260405c, cases::k20260405d}},
        {{2027, 2, 5},
         {cases::k20270205a, cases::k20270205b, cases::k20270205c, cases::k20270205d}},
        {{2027, 2, 6},
         {cases::k20270206a, cases::k20270206b, cases::k20270206c, cases::k20270206d}},
        {{2023, 3, 23},
         {cases::k20230323a, cases::k20230323b, cases::k20230323c, cases::k20230323d}},
        {{2024, 2, 3},
         {cases::k20240203a, cases::k20240203b, cases::k20240203c, cases::k20240203d}},
        {{2024, 2, 4},
         {cases::k20240204a, cases::k20240204b, cases::k20240204c, cases::k20240204d}},
        {{1900, 1, 31},
         {cases::k19000131a, cases::k19000131b, cases::k19000131c, cases::k19000131d}},
        {{2100, 12, 31},
         {cases::k21001231a, cases::k21001231b, cases::k21001231c, cases::k21001231d}},
        {{1900, 1, 30}, {cases::k19000130a}},
        {{2101, 1, 1}, {cases::k21010101a}},
    };
    for (const TextCase& c : table) {
        SCOPED_TRACE(::testing::Message()
                     << c.date.year << "-" << c.date.month << "-" << c.date.day);
        EXPECT_EQ(almanacText(c.date), joinedLines(c.lines));
    }
}

TEST(AlmanacTerms, EndWithTheTables) {
    EXPECT_FALSE(lastSolarTerm(kFirstSolarTermDate));  // 小寒 of 1899 comes later
    EXPECT_EQ(nextSolarTerm(kFirstSolarTermDate), (SolarTermDate{0, {1899, 1, 5}}));
    EXPECT_EQ(lastSolarTerm(kLastSolarTermDate), (SolarTermDate{23, {2101, 12, 22}}));
    EXPECT_FALSE(nextSolarTerm(kLastSolarTermDate));
    EXPECT_FALSE(solarTermOn({1898, 12, 22}));
    EXPECT_FALSE(solarTermOn({2102, 1, 5}));
}

// The lookups go by month and year; a plain walk over the days must find the same terms.
TEST(AlmanacTerms, LastAndNextAgreeWithADayByDayWalk) {
    const int first = daysFromCivil(kFirstSolarTermDate);
    const int end = daysFromCivil(kLastSolarTermDate) + 1;
    // The next term of each day, from a walk backwards.
    std::optional<SolarTermDate> next;
    for (int n = end - 1; n >= first; --n) {
        const GregorianDate date = civilFromDays(n);
        ASSERT_EQ(nextSolarTerm(date), next) << date.year << "-" << date.month << "-" << date.day;
        if (const std::optional<int> term = solarTermOn(date)) next = SolarTermDate{*term, date};
    }
    std::optional<SolarTermDate> last;
    for (int n = first; n < end; ++n) {
        const GregorianDate date = civilFromDays(n);
        if (const std::optional<int> term = solarTermOn(date)) {
            // Terms come in their order, one after the other.
            if (last) {
                EXPECT_EQ(*term, (last->term + 1) % kSolarTermCount);
            }
            last = SolarTermDate{*term, date};
        }
        ASSERT_EQ(lastSolarTerm(date), last) << date.year << "-" << date.month << "-" << date.day;
    }
}

// nextFestival reckons each festival's date; walking the days backwards with festivalsOn
// must find the same festival on the same day, for every date of the range from the last
// festival of 2100 back (the days after it are in the table of texts).
TEST(AlmanacFestivals, NextAgreesWithADayByDayWalk) {
    const int first = daysFromCivil(kFirstLunarDate);
    const int last = daysFromCivil(kLastLunarDate);
    std::optional<std::pair<Festival, int>> ahead;  // the first festival after day n, its day
    int festivalDays = 0;
    for (int n = last; n >= first; --n) {
        const GregorianDate date = civilFromDays(n);
        if (ahead) {
            ASSERT_EQ(nextFestival(date), (NextFestival{ahead->first, ahead->second - n}))
                << date.year << "-" << date.month << "-" << date.day;
        }
        const FestivalSet today = festivalsOn(date);
        if (today == 0) continue;
        ++festivalDays;
        int i = 0;  // the first in Festival's order when two meet
        while ((today & festivalBit(static_cast<Festival>(i))) == 0) ++i;
        ahead = std::pair{static_cast<Festival>(i), n};
    }
    // Thirteen festivals a year over 201 years: the walk did see them.
    EXPECT_GT(festivalDays, 13 * 200);
}

TEST(AlmanacFestivals, NewYearsEveIsTheLastDayOfAShortOrLongTwelfthMonth) {
    EXPECT_EQ(festivalsOn({2027, 2, 5}), festivalBit(Festival::newYearsEve));  // 腊月廿九
    EXPECT_EQ(festivalsOn({2027, 2, 4}), 0);
    EXPECT_EQ(festivalsOn({2024, 2, 9}), festivalBit(Festival::newYearsEve));  // 腊月三十
    EXPECT_EQ(festivalsOn({2024, 2, 8}), 0);
}

}  // namespace
}  // namespace deskclock
