#include "clockface/lunar/lunar_calendar.h"

#include <array>
#include <bit>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "clockface/lunar/lunar_tables.h"
#include "clockface/lunar/lunar_texts.h"

namespace deskclock {

namespace {

// The date as the standard calendar's value; its fields must be in their ranges (month 1..12,
// day 1..31), since std::chrono keeps them in single bytes.
constexpr std::chrono::year_month_day calendarDate(const GregorianDate& d) {
    return std::chrono::year{d.year} / std::chrono::month{static_cast<unsigned>(d.month)} /
           std::chrono::day{static_cast<unsigned>(d.day)};
}

constexpr int kFirstDay = daysFromCivil(kFirstLunarDate);
constexpr int kLastDayIndex = daysFromCivil(kLastLunarDate) - kFirstDay;

constexpr int monthCount(std::uint32_t word) { return (word >> 13) != 0 ? 13 : 12; }

// Days of the first `months` months of a lunar year.
constexpr int daysBeforeMonth(std::uint32_t word, int months) {
    return 29 * months + std::popcount(word & ((1u << months) - 1u));
}

// Day index (0 = 1900-01-31) of the first day of each lunar year, and one past the last year,
// derived from the month lengths when compiling so that the tables stay the generator's alone.
constexpr std::array<int, kTableYearCount + 1> kYearStart = [] {
    std::array<int, kTableYearCount + 1> starts{};
    for (std::size_t y = 0; y < kLunarYearTable.size(); ++y) {
        const std::uint32_t word = kLunarYearTable[y];
        starts[y + 1] = starts[y] + daysBeforeMonth(word, monthCount(word));
    }
    return starts;
}();
static_assert(kYearStart[kTableYearCount] > kLastDayIndex, "the tables must cover the range");
static_assert(kSpringStartDay.size() ==
              static_cast<std::size_t>(kLastLunarDate.year - kFirstTableYear + 1));

// The lunar year (index from kFirstTableYear) that holds day index n of the range.
int yearIndexOf(int n) {
    // Lunar years average 365.25 days, so the estimate is at most one year off.
    int y = n * 4 / 1461;
    if (y >= kTableYearCount) y = kTableYearCount - 1;
    while (kYearStart[static_cast<std::size_t>(y)] > n) --y;
    while (kYearStart[static_cast<std::size_t>(y) + 1] <= n) ++y;
    return y;
}

// Day index from 1900-01-31 of a date, kept inside the range: out-of-range dates are the
// caller's error, and clamping keeps every table read in bounds.
int clampedDayIndex(const GregorianDate& date) {
    const int n = daysFromCivil(date) - kFirstDay;
    return n < 0 ? 0 : (n > kLastDayIndex ? kLastDayIndex : n);
}

void appendMonthName(Text& out, int month, bool isLeapMonth) {
    if (month < 1 || month > 12) return;
    if (isLeapMonth) out.append(kLeapPrefix);
    if (month == 11) {
        out.append(kEleventhMonth);
    } else if (month == 12) {
        out.append(kTwelfthMonth);
    } else {
        out.append(nthCharacter(kMonthNumerals, month - 1));
        out.append(kMonthSuffix);
    }
}

void appendDayName(Text& out, int day) {
    if (day == 20) {
        out.append(kTwentiethDay);
    } else if (day == 30) {
        out.append(kThirtiethDay);
    } else if (day >= 1 && day < 30) {
        out.append(nthCharacter(kDayTens, (day - 1) / 10));
        out.append(nthCharacter(kDayUnits, (day - 1) % 10));
    }
}

void appendDecimal(Text& out, int value) {
    char digits[10];
    out.append(digits, writeDecimal(digits, value));
}

}  // namespace

bool isInLunarRange(const GregorianDate& date) {
    if (date.year < kFirstLunarDate.year || date.year > kLastLunarDate.year) return false;
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) return false;
    if (!calendarDate(date).ok()) return false;  // a day past the end of its month
    const int index = daysFromCivil(date) - kFirstDay;
    return index >= 0 && index <= kLastDayIndex;
}

GregorianDate civilFromDays(int days) {
    const std::chrono::year_month_day d{std::chrono::sys_days{std::chrono::days{days}}};
    return {static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
            static_cast<int>(static_cast<unsigned>(d.day()))};
}

int lunarYearOf(const GregorianDate& date) {
    return kFirstTableYear + yearIndexOf(clampedDayIndex(date));
}

std::optional<int> daysOfLunarDate(int lunarYear, int month, int day) {
    const int y = lunarYear - kFirstTableYear;
    if (y == kTableYearCount && month == 1 && day == 1) return kFirstDay + kYearStart.back();
    if (y < 0 || y >= kTableYearCount || month < 1 || month > 12 || day < 1) return std::nullopt;
    const std::uint32_t word = kLunarYearTable[static_cast<std::size_t>(y)];
    const int leap = static_cast<int>(word >> 13);
    // The month's place in the year: after its leap month, one further on.
    const int i = leap != 0 && month > leap ? month : month - 1;
    if (day > 29 + static_cast<int>(word >> i & 1u)) return std::nullopt;
    return kFirstDay + kYearStart[static_cast<std::size_t>(y)] + daysBeforeMonth(word, i) + day - 1;
}

LunarDate toLunarDate(const GregorianDate& date) {
    const int n = clampedDayIndex(date);
    const int y = yearIndexOf(n);

    const std::uint32_t word = kLunarYearTable[static_cast<std::size_t>(y)];
    const int offset = n - kYearStart[static_cast<std::size_t>(y)];
    // Months average 29.5 days: estimate, then correct by at most a month.
    int i = offset * 2 / 59;
    const int last = monthCount(word) - 1;
    if (i > last) i = last;
    while (daysBeforeMonth(word, i) > offset) --i;
    while (i < last && daysBeforeMonth(word, i + 1) <= offset) ++i;

    const int leap = static_cast<int>(word >> 13);
    const int day = offset - daysBeforeMonth(word, i) + 1;
    if (leap == 0 || i < leap) return LunarDate{i + 1, false, day};
    if (i == leap) return LunarDate{leap, true, day};
    return LunarDate{i, false, day};
}

StemBranch yearStemBranch(const GregorianDate& date) {
    int year = date.year;
    if (year < kFirstTableYear) year = kFirstTableYear;
    if (year > kLastLunarDate.year) year = kLastLunarDate.year;
    const int springDay = kSpringStartDay[static_cast<std::size_t>(year - kFirstTableYear)];
    // The year changes on the date of the Start of Spring, whatever the time of day.
    if (date.month < 2 || (date.month == 2 && date.day < springDay)) --year;
    return StemBranch{(year - 4) % 10, (year - 4) % 12};
}

Text lunarMonthName(int month, bool isLeapMonth) {
    Text name;
    appendMonthName(name, month, isLeapMonth);
    return name;
}

Text lunarDayName(int day) {
    Text name;
    appendDayName(name, day);
    return name;
}

Text zodiacName(int branch) {
    if (branch < 0 || branch > 11) return Text{};
    return Text(nthCharacter(kZodiacAnimals, branch));
}

// The rule is seven passes over the text, one per code in the order Y S M D y m d, each going
// on behind what it inserts and stepping over double-byte characters whole. One pass over the
// format gives the same text: every replacement is whole characters beginning with a digit or
// a lead byte, so it never completes a code with the bytes around it, and a later pass reads
// the original bytes after it in the same character steps as the first pass did.
Text formatLunarText(const GregorianDate& date, std::string_view format) {
    if (format.empty()) format = kDefaultLunarFormat;
    const LunarDate lunar = toLunarDate(date);
    const StemBranch year = yearStemBranch(date);

    Text text;
    text.reserve(format.size() * 3);  // room for the longest names, so one allocation will do
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '%' && i + 1 < format.size()) {
            bool replaced = true;
            switch (format[i + 1]) {
                case 'Y':
                    text.append(nthCharacter(kHeavenlyStems, year.stem));
                    text.append(nthCharacter(kEarthlyBranches, year.branch));
                    break;
                case 'S':
                    text.append(nthCharacter(kZodiacAnimals, year.branch));
                    break;
                case 'M':
                    appendMonthName(text, lunar.month, lunar.isLeapMonth);
                    break;
                case 'D':
                    appendDayName(text, lunar.day);
                    break;
                case 'y':
                    appendDecimal(text, date.year);
                    break;
                case 'm':
                    appendDecimal(text, date.month);
                    break;
                case 'd':
                    appendDecimal(text, date.day);
                    break;
                default:
                    replaced = false;
            }
            if (replaced) {
                i += 2;
                continue;
            }
        }
        if (isGbkLeadByte(static_cast<unsigned char>(c)) && i + 1 < format.size()) {
            text.append(format.substr(i, 2));
            i += 2;
        } else {
            text.push_back(c);
            ++i;
        }
    }
    return text;
}

LunarCalendar::LunarCalendar(const DateTime& creationTime) { setDateTime(creationTime); }

void LunarCalendar::setDateTime(const DateTime& dateTime) {
    // The time of day is dropped: only the calendar date decides the text.
    const GregorianDate date{dateTime.year, dateTime.month, dateTime.day};
    std::optional<GregorianDate> next;
    if (isInLunarRange(date)) next = date;  // outside the tables: no date, an empty text
    // The text is already built for this date and the format: a tick within the day costs
    // nothing here.
    if (currentDate_ == next) return;
    currentDate_ = next;
    render();
}

void LunarCalendar::setFormatText(std::string_view format) {
    if (format == formatText_) return;  // the text is already built in this format
    formatText_ = Text(format);
    render();
}

void LunarCalendar::render() {
    renderedText_ = currentDate_ ? formatLunarText(*currentDate_, formatText_) : Text{};
}

}  // namespace deskclock
