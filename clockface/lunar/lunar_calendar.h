// The lunar calendar date box: turns a Gregorian date and a format into the lunar date text.
// Pure code over compact constant tables; valid from 1900-01-31 to 2100-12-31.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "clockface/date_time.h"
#include "clockface/text.h"

namespace deskclock {

struct GregorianDate {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const GregorianDate&, const GregorianDate&) = default;
};

struct LunarDate {
    int month = 0;  // 1..12
    bool isLeapMonth = false;
    int day = 0;  // 1..30
    friend bool operator==(const LunarDate&, const LunarDate&) = default;
};

struct StemBranch {
    int stem = 0;    // 0..9
    int branch = 0;  // 0..11
    friend bool operator==(const StemBranch&, const StemBranch&) = default;
};

// The first day of lunar year 1900 (庚子) and the last day the tables reach.
inline constexpr GregorianDate kFirstLunarDate{1900, 1, 31};
inline constexpr GregorianDate kLastLunarDate{2100, 12, 31};

bool isInLunarRange(const GregorianDate& date);

// Days from 1970-01-01 of a proleptic Gregorian date whose month is 1..12 and day 1..31
// (std::chrono keeps them in single bytes), and the date of such a day count.
constexpr int daysFromCivil(const GregorianDate& d) {
    using namespace std::chrono;
    return sys_days{year{d.year} / month{static_cast<unsigned>(d.month)} /
                    day{static_cast<unsigned>(d.day)}}
        .time_since_epoch()
        .count();
}
GregorianDate civilFromDays(int days);

// The routines below take a date in the range.
LunarDate toLunarDate(const GregorianDate& date);
StemBranch yearStemBranch(const GregorianDate& date);
Text lunarMonthName(int month, bool isLeapMonth);
Text lunarDayName(int day);
Text zodiacName(int branch);
// The lunar year, counted from its new year, that holds the date.
int lunarYearOf(const GregorianDate& date);
// The day count (from 1970-01-01) of day `day` of the ordinary, not leap, month `month` of
// lunar year `lunarYear`; none where the tables do not hold it or the month is shorter. The
// new year's day of the year after the last one is the tables' end and is given too.
std::optional<int> daysOfLunarDate(int lunarYear, int month, int day);
// The format's seven codes replaced as seven passes in a fixed order would replace them, built
// in one pass over the format; an empty format means the default one.
Text formatLunarText(const GregorianDate& date, std::string_view format);

class LunarCalendar {
public:
    // No date yet (and an empty text): the layout's zero date is outside the range.
    LunarCalendar() = default;
    // Takes the local date of `creationTime` (the system clock at creation) if in range.
    explicit LunarCalendar(const DateTime& creationTime);

    // A date in the range becomes the current date. A date outside it leaves no date and an
    // empty text: the tables say nothing about it, and an older date's text would be wrong.
    void setDateTime(const DateTime& dateTime);
    void setFormatText(std::string_view format);
    // The text built at the last setDateTime or setFormatText that changed the date or the
    // format; nothing is built at the read.
    const Text& lunarText() const { return renderedText_; }

    const std::optional<GregorianDate>& currentDate() const { return currentDate_; }
    const Text& formatText() const { return formatText_; }

private:
    void render();

    std::optional<GregorianDate> currentDate_;
    Text formatText_;
    Text renderedText_;
};

}  // namespace deskclock
