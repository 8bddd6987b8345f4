#include "clockface/lunar/almanac.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstring>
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
    const std::uint64_t days = kSolarTermDays[static_cast<std::size_t>(year - kFirstSolarTermYear)];
    const int offset = static_cast<int>(days >> (2 * term) & 3u);
    return GregorianDate{year, term / 2 + 1,
                         kSolarTermBaseDay[static_cast<std::size_t>(term)] + offset};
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

// Keeps the earliest festival after `today`; on a tie the one offered first, which is the
// earlier in Festival's order as the offers come in that order.
class EarliestFestival {
public:
    explicit EarliestFestival(int today) : today_(today) {}
    // Offers a festival's dates in this year and the next (either may be missing).
    void offer(Festival festival, std::optional<int> thisYear, std::optional<int> nextYear) {
        std::optional<int> days = thisYear && *thisYear > today_ ? thisYear : nextYear;
        if (!days || *days <= today_) return;
        if (!best_ || *days - today_ < best_->days) best_ = NextFestival{festival, *days - today_};
    }
    const std::optional<NextFestival>& best() const { return best_; }

private:
    int today_;
    std::optional<NextFestival> best_;
};

std::optional<int> termDays(int year, int term) {
    if (!hasTermYear(year)) return std::nullopt;
    return daysFromCivil(termDate(year, term));
}

// 除夕: the day before the next new year.
std::optional<int> newYearsEveDays(int lunarYear) {
    const std::optional<int> newYear = daysOfLunarDate(lunarYear + 1, 1, 1);
    if (!newYear) return std::nullopt;
    return *newYear - 1;
}

// The text is written into a buffer on the stack and copied once into its Text: one
// allocation, and little code for each of the forty-odd pieces (std::string's append,
// inlined at each of them, made the routine several times larger).
class TextBuffer {
public:
    void append(std::string_view piece);
    void push_back(char c) { append(std::string_view(&c, 1)); }
    Text text() const { return Text(data_.data(), size_); }

private:
    std::array<char, 256> data_;  // the longest text is about 150 bytes
    std::size_t size_ = 0;
};

void TextBuffer::append(std::string_view piece) {
    const std::size_t n = std::min(piece.size(), data_.size() - size_);  // never past the end
    std::memcpy(data_.data() + size_, piece.data(), n);
    size_ += n;
}

void appendDecimal(TextBuffer& out, int value) {
    char digits[10];
    out.append(
        std::string_view(digits, static_cast<std::size_t>(writeDecimal(digits, value) - digits)));
}

void appendStemBranch(TextBuffer& out, StemBranch sb) {
    out.append(nthCharacter(kHeavenlyStems, sb.stem));
    out.append(nthCharacter(kEarthlyBranches, sb.branch));
}

void appendTermName(TextBuffer& out, int term) { out.append(kSolarTermNames.substr(term * 4u, 4)); }

// 12月7日
void appendMonthDay(TextBuffer& out, const GregorianDate& date) {
    appendDecimal(out, date.month);
    out.append(kMonthSuffix);
    appendDecimal(out, date.day);
    out.append(kDaySuffix);
}

void appendWeekday(TextBuffer& out, const GregorianDate& date) {
    constexpr std::array<std::string_view, 7> kNames{kSunday,   kMonday, kTuesday, kWednesday,
                                                     kThursday, kFriday, kSaturday};
    const std::chrono::weekday weekday{
        std::chrono::sys_days{std::chrono::days{daysFromCivil(date)}}};
    out.append(kNames[weekday.c_encoding()]);
}

// 大雪 12月7日 · 冬至 12月22日（9天后）, or 今日冬至.
void appendTermLine(TextBuffer& out, const GregorianDate& date) {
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

// The festivals that are the day's solar term (清明, 冬至): the term's line already tells them.
FestivalSet termFestivalsOn(const GregorianDate& date) {
    FestivalSet set = 0;
    const std::optional<int> term = solarTermOn(date);
    for (const TermFestival& f : kTermFestivals) {
        if (term == f.term) set |= festivalBit(f.festival);
    }
    return set;
}

// 今日春节, or 距腊八节还有 3 天; nothing when no festival lies ahead within the tables. A
// festival the term's line has told is not told again: on 冬至 the line gives the next one.
void appendFestivalLine(TextBuffer& out, const GregorianDate& date) {
    if (const FestivalSet today = festivalsOn(date) & ~termFestivalsOn(date)) {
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
    set |= termFestivalsOn(date);
    const std::optional<int> newYear = daysOfLunarDate(lunarYearOf(date) + 1, 1, 1);
    if (newYear && *newYear == daysFromCivil(date) + 1) set |= festivalBit(Festival::newYearsEve);
    return set;
}

// Every festival comes once in a lunar year and once in a Gregorian year, so the next one is
// the earliest of each festival's first date after today in this year or the next. The
// offers come in Festival's order: the lunar dates, 除夕, then the terms.
std::optional<NextFestival> nextFestival(const GregorianDate& date) {
    const int lunarYear = lunarYearOf(date);
    EarliestFestival earliest(daysFromCivil(date));
    for (const LunarFestival& f : kLunarFestivals) {
        earliest.offer(f.festival, daysOfLunarDate(lunarYear, f.month, f.day),
                       daysOfLunarDate(lunarYear + 1, f.month, f.day));
    }
    earliest.offer(Festival::newYearsEve, newYearsEveDays(lunarYear),
                   newYearsEveDays(lunarYear + 1));
    for (const TermFestival& f : kTermFestivals) {
        earliest.offer(f.festival, termDays(date.year, f.term), termDays(date.year + 1, f.term));
    }
    return earliest.best();
}

Text almanacText(const GregorianDate& date) {
    TextBuffer text;
    appendDecimal(text, date.year);
    text.append(kYearSuffix);
    appendMonthDay(text, date);
    text.push_back(' ');
    appendWeekday(text, date);
    if (!isInLunarRange(date)) return text.text();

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
    return text.text();
}

}  // namespace deskclock
