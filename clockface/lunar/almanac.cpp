#include "clockface/lunar/almanac.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <string_view>

#include "clockface/face_texts.h"
#include "clockface/lunar/almanac_texts.h"
#include "clockface/lunar/lunar_texts.h"
#include "clockface/lunar/solar_terms_table.h"

namespace deskclock {

namespace {

static_assert(kFirstSolarTermDate.year == kFirstSolarTermYear &&
              kLastSolarTermDate.year == kFirstSolarTermYear + kSolarTermYearCount - 1);
static_assert(kFirstSolarTermYear < kFirstLunarDate.year &&
                  kLastSolarTermDate.year > kLastLunarDate.year,
              "the terms must reach a year beyond the lunar range on both sides");

// The day count of 1970-01-01 is 17 in the cycle of sixty (辛巳).
constexpr int kEpochSexagenary = 17;

constexpr std::string_view kLineBreak = "\r\n";

constexpr std::array<std::string_view, kFestivalCount> kFestivalNames{
    kSpringFestival, kLanternFestival, kDragonHeadRaising, kDragonBoat,   kQixi,
    kGhostFestival,  kMidAutumn,       kDoubleNinth,       kLabaFestival, kMinorNewYear,
    kNewYearsEve,    kQingming,        kWinterSolstice};

// The festivals on a day of an ordinary lunar month.
struct LunarFestival {
    Festival festival;
    int month;
    int day;
};
constexpr LunarFestival kLunarFestivals[] = {{Festival::springFestival, 1, 1},
                                             {Festival::lanternFestival, 1, 15},
                                             {Festival::dragonHeadRaising, 2, 2},
                                             {Festival::dragonBoat, 5, 5},
                                             {Festival::qixi, 7, 7},
                                             {Festival::ghostFestival, 7, 15},
                                             {Festival::midAutumn, 8, 15},
                                             {Festival::doubleNinth, 9, 9},
                                             {Festival::laba, 12, 8},
                                             {Festival::minorNewYear, 12, 23}};

struct TermFestival {
    Festival festival;
    int term;
};
constexpr TermFestival kTermFestivals[] = {{Festival::qingming, kQingmingTerm},
                                           {Festival::winterSolstice, kWinterSolsticeTerm}};

bool hasTermYear(int year) {
    return year >= kFirstSolarTermDate.year && year <= kLastSolarTermDate.year;
}

// The date of term `term` of a year the tables hold.
GregorianDate termDate(int year, int term) {
    const auto& days = kSolarTermDay[static_cast<std::size_t>(year - kFirstSolarTermYear)];
    return GregorianDate{year, term / 2 + 1, days[static_cast<std::size_t>(term)]};
}

// Term `term` of `year`, stepped over the year's ends; none outside the tables.
std::optional<SolarTermDate> termAt(int year, int term) {
    if (term < 0) {
        --year;
        term += kSolarTermCount;
    } else if (term >= kSolarTermCount) {
        ++year;
        term -= kSolarTermCount;
    }
    if (!hasTermYear(year)) return std::nullopt;
    return SolarTermDate{term, termDate(year, term)};
}

// The index of the month's first term, and the days of both its terms.
struct MonthTerms {
    int first;
    int firstDay;
    int secondDay;
};
MonthTerms monthTerms(const GregorianDate& date) {
    const int first = (date.month - 1) * 2;
    return {first, termDate(date.year, first).day, termDate(date.year, first + 1).day};
}

StemBranch sexagenary(int index) { return StemBranch{index % 10, index % 12}; }

int floorMod(int value, int divisor) { return ((value % divisor) + divisor) % divisor; }

// The day count of a festival in lunar year `lunarYear` (for the terms, the Gregorian year).
std::optional<int> festivalDays(Festival festival, int lunarYear, int gregorianYear) {
    for (const LunarFestival& f : kLunarFestivals) {
        if (f.festival == festival) return daysOfLunarDate(lunarYear, f.month, f.day);
    }
    for (const TermFestival& f : kTermFestivals) {
        if (f.festival != festival) continue;
        if (!hasTermYear(gregorianYear)) return std::nullopt;
        return daysFromCivil(termDate(gregorianYear, f.term));
    }
    // 除夕: the day before the next new year.
    const std::optional<int> newYear = daysOfLunarDate(lunarYear + 1, 1, 1);
    if (!newYear) return std::nullopt;
    return *newYear - 1;
}

void appendDecimal(Text& out, int value) {
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// The n-th two-byte character of a list.
std::string_view nthCharacter(std::string_view list, int n) {
    return list.substr(static_cast<std::size_t>(n) * 2, 2);
}

void appendStemBranch(Text& out, StemBranch sb) {
    out.append(nthCharacter(kHeavenlyStems, sb.stem));
    out.append(nthCharacter(kEarthlyBranches, sb.branch));
}

void appendTermName(Text& out, int term) { out.append(kSolarTermNames.substr(term * 4u, 4)); }

// 12月7日
void appendMonthDay(Text& out, const GregorianDate& date) {
    appendDecimal(out, date.month);
    out.append(kMonthSuffix);
    appendDecimal(out, date.day);
    out.append(kDaySuffix);
}

void appendWeekday(Text& out, const GregorianDate& date) {
    constexpr std::array<std::string_view, 7> kNames{kSunday,   kMonday, kTuesday, kWednesday,
                                                     kThursday, kFriday, kSaturday};
    const std::chrono::weekday weekday{
        std::chrono::sys_days{std::chrono::days{daysFromCivil(date)}}};
    out.append(kNames[weekday.c_encoding()]);
}

// 大雪 12月7日 · 冬至 12月22日（9天后）, or 今日冬至.
void appendTermLine(Text& out, const GregorianDate& date) {
    if (const std::optional<int> today = solarTermOn(date)) {
        out.append(kToday);
        appendTermName(out, *today);
        return;
    }
    const std::optional<SolarTermDate> last = lastSolarTerm(date);
    const std::optional<SolarTermDate> next = nextSolarTerm(date);
    if (!last || !next) return;  // not in the lunar range, which the terms reach beyond
    appendTermName(out, last->term);
    out.push_back(' ');
    appendMonthDay(out, last->date);
    out.append(kPartSeparator);
    appendTermName(out, next->term);
    out.push_back(' ');
    appendMonthDay(out, next->date);
    out.append(kDaysLaterOpen);
    appendDecimal(out, daysFromCivil(next->date) - daysFromCivil(date));
    out.append(kDaysLaterClose);
}

// 今日春节, or 距腊八节还有 3 天; nothing when no festival lies ahead within the tables.
void appendFestivalLine(Text& out, const GregorianDate& date) {
    if (const FestivalSet today = festivalsOn(date)) {
        out.append(kLineBreak);
        out.append(kToday);
        bool first = true;
        for (int i = 0; i < kFestivalCount; ++i) {
            if ((today & festivalBit(static_cast<Festival>(i))) == 0) continue;
            if (!first) out.append(kFestivalJoiner);
            out.append(kFestivalNames[static_cast<std::size_t>(i)]);
            first = false;
        }
        return;
    }
    const std::optional<NextFestival> next = nextFestival(date);
    if (!next) return;
    out.append(kLineBreak);
    out.append(kUntilPrefix);
    out.append(kFestivalNames[static_cast<std::size_t>(next->festival)]);
    out.append(kUntilMiddle);
    appendDecimal(out, next->days);
    out.append(kUntilSuffix);
}

}  // namespace

std::optional<int> solarTermOn(const GregorianDate& date) {
    if (!hasTermYear(date.year)) return std::nullopt;
    const MonthTerms terms = monthTerms(date);
    if (date.day == terms.firstDay) return terms.first;
    if (date.day == terms.secondDay) return terms.first + 1;
    return std::nullopt;
}

std::optional<SolarTermDate> lastSolarTerm(const GregorianDate& date) {
    if (!hasTermYear(date.year)) return std::nullopt;
    const MonthTerms terms = monthTerms(date);
    if (date.day >= terms.secondDay) return termAt(date.year, terms.first + 1);
    if (date.day >= terms.firstDay) return termAt(date.year, terms.first);
    return termAt(date.year, terms.first - 1);
}

std::optional<SolarTermDate> nextSolarTerm(const GregorianDate& date) {
    if (!hasTermYear(date.year)) return std::nullopt;
    const MonthTerms terms = monthTerms(date);
    if (date.day < terms.firstDay) return termAt(date.year, terms.first);
    if (date.day < terms.secondDay) return termAt(date.year, terms.first + 1);
    return termAt(date.year, terms.first + 2);
}

StemBranch dayStemBranch(const GregorianDate& date) {
    return sexagenary(floorMod(daysFromCivil(date) + kEpochSexagenary, 60));
}

// Months are counted from the 节 that begins them: 小寒 (term 0) begins 丑, 立春 寅, ... 大雪
// 子. A month's count year * 12 + term / 2 then steps by one through the cycle of sixty; the
// months of 2026 (丙午) show the offset: 立春 begins 庚寅.
StemBranch monthStemBranch(const GregorianDate& date) {
    const std::optional<SolarTermDate> last = lastSolarTerm(date);
    if (!last) return StemBranch{};
    const int count = last->date.year * 12 + last->term / 2;
    return StemBranch{floorMod(count + 3, 10), floorMod(count + 1, 12)};
}

FestivalSet festivalsOn(const GregorianDate& date) {
    FestivalSet set = 0;
    const LunarDate lunar = toLunarDate(date);
    if (!lunar.isLeapMonth) {
        for (const LunarFestival& f : kLunarFestivals) {
            if (lunar.month == f.month && lunar.day == f.day) set |= festivalBit(f.festival);
        }
    }
    const std::optional<int> term = solarTermOn(date);
    for (const TermFestival& f : kTermFestivals) {
        if (term == f.term) set |= festivalBit(f.festival);
    }
    const std::optional<int> newYear = daysOfLunarDate(lunarYearOf(date) + 1, 1, 1);
    if (newYear && *newYear == daysFromCivil(date) + 1) set |= festivalBit(Festival::newYearsEve);
    return set;
}

// Every festival comes once in a lunar year and once in a Gregorian year, so the next one is
// the earliest of each festival's dates in this year and the next.
std::optional<NextFestival> nextFestival(const GregorianDate& date) {
    const int today = daysFromCivil(date);
    const int lunarYear = lunarYearOf(date);
    std::optional<NextFestival> best;
    for (int i = 0; i < kFestivalCount; ++i) {
        const auto festival = static_cast<Festival>(i);
        for (int ahead = 0; ahead < 2; ++ahead) {
            const std::optional<int> days =
                festivalDays(festival, lunarYear + ahead, date.year + ahead);
            if (!days || *days <= today) continue;
            if (!best || *days - today < best->days) best = NextFestival{festival, *days - today};
            break;  // next year's is later still
        }
    }
    return best;
}

Text solarTermName(int term) {
    if (term < 0 || term >= kSolarTermCount) return Text{};
    Text name;
    appendTermName(name, term);
    return name;
}

Text festivalName(Festival festival) {
    return Text(kFestivalNames[static_cast<std::size_t>(festival)]);
}

Text almanacText(const GregorianDate& date) {
    Text text;
    text.reserve(192);  // the longest four lines are about 150 bytes: one allocation
    appendDecimal(text, date.year);
    text.append(kYearSuffix);
    appendMonthDay(text, date);
    text.push_back(' ');
    appendWeekday(text, date);
    if (!isInLunarRange(date)) return text;

    const LunarDate lunar = toLunarDate(date);
    const StemBranch year = yearStemBranch(date);
    text.append(kLineBreak);
    text.append(kLunarPrefix);
    text.append(lunarMonthName(lunar.month, lunar.isLeapMonth));
    text.append(lunarDayName(lunar.day));
    text.append(kPartSeparator);
    appendStemBranch(text, year);
    text.append(kYearSuffix);
    text.push_back(' ');
    appendStemBranch(text, monthStemBranch(date));
    text.append(kMonthSuffix);
    text.push_back(' ');
    appendStemBranch(text, dayStemBranch(date));
    text.append(kDaySuffix);
    text.append(kPartSeparator);
    text.append(kZodiacPrefix);
    text.append(nthCharacter(kZodiacAnimals, year.branch));

    text.append(kLineBreak);
    appendTermLine(text, date);
    appendFestivalLine(text, date);
    return text;
}

}  // namespace deskclock
