// The day's almanac: the 24 solar terms, the stem-branches of the year, month and day, the
// festivals, and the text that tells them (the clock's tooltip). Pure code over the generated
// tables (solar_terms_table.h, lunar_tables.h); see docs/lunar-calendar.md.
#pragma once

#include <cstdint>
#include <optional>

#include "clockface/lunar/lunar_calendar.h"
#include "clockface/text.h"

namespace deskclock {

// Solar terms in the Gregorian year's order: 0 = 小寒 (the Sun at 285 deg) ... 23 = 冬至; term k
// falls in month k / 2 + 1. The even terms (节) begin the months of the stem-branch calendar.
inline constexpr int kSolarTermCount = 24;
inline constexpr int kQingmingTerm = 6;
inline constexpr int kWinterSolsticeTerm = 23;
// The years of the solar term tables.
inline constexpr GregorianDate kFirstSolarTermDate{1899, 1, 1};
inline constexpr GregorianDate kLastSolarTermDate{2101, 12, 31};

struct SolarTermDate {
    int term = 0;
    GregorianDate date;
    friend bool operator==(const SolarTermDate&, const SolarTermDate&) = default;
};

// The term whose day `date` is, if any (none outside the tables' years).
std::optional<int> solarTermOn(const GregorianDate& date);
// The last term on or before `date`, and the first one after it; none past the tables' ends.
std::optional<SolarTermDate> lastSolarTerm(const GregorianDate& date);
std::optional<SolarTermDate> nextSolarTerm(const GregorianDate& date);

// The day's place in the cycle of sixty, by the count of days (any date).
StemBranch dayStemBranch(const GregorianDate& date);
// The month's, which begins at each 节 (a date after the tables' first 节, 1899-01-05).
StemBranch monthStemBranch(const GregorianDate& date);

// The festivals the almanac names, in the order of their texts (almanac_texts.txt); where the
// list comes from is in docs/lunar-calendar.md. Those of a lunar date fall in the ordinary
// month of that number, never in a leap month.
enum class Festival : std::uint8_t {
    springFestival,     // 春节, 正月初一
    lanternFestival,    // 元宵节, 正月十五
    dragonHeadRaising,  // 龙抬头, 二月初二
    dragonBoat,         // 端午节, 五月初五
    qixi,               // 七夕, 七月初七
    ghostFestival,      // 中元节, 七月十五
    midAutumn,          // 中秋节, 八月十五
    doubleNinth,        // 重阳节, 九月初九
    laba,               // 腊八节, 腊月初八
    minorNewYear,       // 小年, 腊月廿三
    newYearsEve,        // 除夕, the last day of the lunar year (廿九 when 腊月 is short)
    qingming,           // 清明, the solar term
    winterSolstice,     // 冬至, the solar term
};
inline constexpr int kFestivalCount = 13;

// One bit per festival, bit i for Festival i.
using FestivalSet = std::uint16_t;
constexpr FestivalSet festivalBit(Festival f) {
    return static_cast<FestivalSet>(1u << static_cast<unsigned>(f));
}

struct NextFestival {
    Festival festival{};
    int days = 0;  // from the date, at least 1
    friend bool operator==(const NextFestival&, const NextFestival&) = default;
};

// For a date in the lunar range: the festivals on it, and the first festival after it (the
// earlier in Festival's order when two share a day); none past the tables' end.
FestivalSet festivalsOn(const GregorianDate& date);
std::optional<NextFestival> nextFestival(const GregorianDate& date);

// The almanac of a valid date, lines ending in "\r\n" between them (a tooltip's line break):
//   2026年12月13日 星期日
//   农历冬月初五 · 丙午年 庚子月 辛酉日 · 属马
//   大雪 12月7日 · 冬至 12月22日（9天后）     or   今日冬至
//   距腊八节还有 3 天                          or   今日春节 (festivals joined by 、)
// A festival that is the day's term (清明, 冬至) is told once, on the term's line; the last line
// then gives the next festival. Outside the lunar range only the first line, which needs no
// table. One allocation.
Text almanacText(const GregorianDate& date);

}  // namespace deskclock
