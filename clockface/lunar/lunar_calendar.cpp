#include "clockface/lunar/lunar_calendar.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "clockface/lunar/lunar_tables.h"
#include "clockface/lunar/lunar_texts.h"

namespace deskclock {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
constexpr int daysFromCivil(int year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

constexpr int daysFromCivil(const GregorianDate& d) { return daysFromCivil(d.year, d.month, d.day); }

constexpr int kFirstDay = daysFromCivil(kFirstLunarDate);
constexpr int kLastDayIndex = daysFromCivil(kLastLunarDate) - kFirstDay;

constexpr int monthCount(std::uint32_t word) { return (word >> 13) != 0 ? 13 : 12; }

// Days of the first `months` months of a lunar year.
constexpr int daysBeforeMonth(std::uint32_t word, int months) {
    return 29 * months + std::popcount(word & ((1u << months) - 1u));
}

// Day index (0 = 1901-02-19) of the first day of each lunar year, and one past the last year,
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
static_assert(kSpringStartDay.size() == static_cast<std::size_t>(kLastLunarDate.year - kFirstTableYear + 1));

constexpr bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

constexpr int daysInMonth(int year, int month) {
    constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// The n-th character (two bytes in code page 936) of a list of characters.
constexpr std::string_view nthCharacter(std::string_view list, int n) {
    return list.substr(static_cast<std::size_t>(n) * 2, 2);
}

// One pass of the format: every `code` after a % becomes `replacement`. The pass goes on
// behind each inserted text, and steps over double-byte characters whole so that a trail
// byte is never read as the start of a code.
Text replaceCode(std::string_view text, char code, std::string_view replacement) {
    Text out;
    out.reserve(text.size() + replacement.size() * 2);
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '%' && i + 1 < text.size() && text[i + 1] == code) {
            out.append(replacement);
            i += 2;
        } else if (isGbkLeadByte(static_cast<unsigned char>(c)) && i + 1 < text.size()) {
            out.append(text.substr(i, 2));
            i += 2;
        } else {
            out.push_back(c);
            ++i;
        }
    }
    return out;
}

}  // namespace

bool isInLunarRange(const GregorianDate& date) {
    if (date.month < 1 || date.month > 12 || date.day < 1) return false;
    if (date.day > daysInMonth(date.year, date.month)) return false;
    const int index = daysFromCivil(date) - kFirstDay;
    return index >= 0 && index <= kLastDayIndex;
}

LunarDate toLunarDate(const GregorianDate& date) {
    int n = daysFromCivil(date) - kFirstDay;
    // Out-of-range dates are the caller's error; clamping keeps every table read in bounds.
    if (n < 0) n = 0;
    if (n > kLastDayIndex) n = kLastDayIndex;

    // Lunar years average 365.25 days, so the estimate is at most one year off.
    int y = n * 4 / 1461;
    if (y >= kTableYearCount) y = kTableYearCount - 1;
    while (kYearStart[static_cast<std::size_t>(y)] > n) --y;
    while (kYearStart[static_cast<std::size_t>(y) + 1] <= n) ++y;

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
    std::string_view name;
    std::string_view numeral;
    if (month == 11) {
        name = kEleventhMonth;
    } else if (month == 12) {
        name = kTwelfthMonth;
    } else if (month >= 1 && month <= 10) {
        numeral = nthCharacter(kMonthNumerals, month - 1);
        name = kMonthSuffix;
    } else {
        return Text{};
    }
    return concatTexts({isLeapMonth ? kLeapPrefix : std::string_view{}, numeral, name});
}

Text lunarDayName(int day) {
    if (day == 20) return Text(kTwentiethDay);
    if (day == 30) return Text(kThirtiethDay);
    if (day < 1 || day > 30) return Text{};
    return concatTexts({nthCharacter(kDayTens, (day - 1) / 10), nthCharacter(kDayUnits, (day - 1) % 10)});
}

Text zodiacName(int branch) {
    if (branch < 0 || branch > 11) return Text{};
    return Text(nthCharacter(kZodiacAnimals, branch));
}

Text formatLunarText(const GregorianDate& date, std::string_view format) {
    const LunarDate lunar = toLunarDate(date);
    const StemBranch year = yearStemBranch(date);
    const Text stemBranch =
        concatTexts({nthCharacter(kHeavenlyStems, year.stem), nthCharacter(kEarthlyBranches, year.branch)});

    // The passes run in this fixed order; each sees the text the previous ones left.
    Text text(format.empty() ? kDefaultLunarFormat : format);
    text = replaceCode(text, 'Y', stemBranch);
    text = replaceCode(text, 'S', zodiacName(year.branch));
    text = replaceCode(text, 'M', lunarMonthName(lunar.month, lunar.isLeapMonth));
    text = replaceCode(text, 'D', lunarDayName(lunar.day));
    text = replaceCode(text, 'y', decimalText(date.year));
    text = replaceCode(text, 'm', decimalText(date.month));
    text = replaceCode(text, 'd', decimalText(date.day));
    return text;
}

LunarCalendar::LunarCalendar(const DateTime& creationTime) { setDateTime(creationTime); }

void LunarCalendar::setDateTime(const DateTime& dateTime) {
    // The time of day is dropped: only the calendar date decides the text.
    const GregorianDate date{dateTime.year, dateTime.month, dateTime.day};
    if (!isInLunarRange(date)) return;
    // The text is already built for this date and the format: a tick within the day costs
    // nothing here.
    if (currentDate_ == date) return;
    currentDate_ = date;
    render();
}

void LunarCalendar::setFormatText(std::string_view format) {
    if (format == formatText_) return;  // the text is already built in this format
    formatText_ = Text(format);
    render();
}

void LunarCalendar::render() {
    if (currentDate_) renderedText_ = formatLunarText(*currentDate_, formatText_);
}

}  // namespace deskclock
