// Developer tool: compares the clock's lunar calendar and almanac with an independent one on
// every date and prints each disagreement, then "N passed, M failed" for each quantity.
//
//   cross_check                     the lunar dates against ICU's Chinese calendar (libicu-dev)
//   cross_check --reference FILE    against a dump, one date a line (see
//                                   tools/lunar/dump_npm_reference.js): the lunar dates, and
//                                   where the dump has them the solar terms 1899-2101, the day's
//                                   stem-branch 1899-2101, the year's and month's stem-branches
//                                   and the festivals over the lunar range
//
// Build and run: tools/lunar/cross_check.sh [icu|lunar-javascript|solarlunar]. Not a test: the
// references disagree with the almanacs in known months (docs/lunar-calendar.md judges each
// disagreement).
#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>

#include "clockface/lunar/almanac.h"
#include "clockface/lunar/lunar_calendar.h"

namespace {

using deskclock::GregorianDate;
using deskclock::LunarDate;
using deskclock::StemBranch;

// What a dump tells of a date beyond the lunar date.
struct AlmanacReference {
    int term = -1;
    StemBranch year;
    StemBranch month;
    StemBranch day;
    unsigned festivals = 0;
};

struct Reference {
    LunarDate lunar;
    std::optional<AlmanacReference> almanac;
};

using Dump = std::map<std::tuple<int, int, int>, Reference>;

Dump readDump(const char* path) {
    Dump dump;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int y, m, d, month, leap, day;
        if (!(fields >> y >> m >> d >> month >> leap >> day)) continue;
        Reference r{LunarDate{month, leap != 0, day}, std::nullopt};
        AlmanacReference a;
        if (fields >> a.term >> a.year.stem >> a.year.branch >> a.month.stem >> a.month.branch >>
            a.day.stem >> a.day.branch >> a.festivals) {
            r.almanac = a;
        }
        dump[{y, m, d}] = r;
    }
    return dump;
}

// Counts the agreements of one quantity and prints each disagreement.
class Tally {
public:
    explicit Tally(const char* what) : what_(what) {}
    void check(const GregorianDate& d, bool agree, const std::string& ours,
               const std::string& theirs) {
        if (agree) {
            ++passed_;
            return;
        }
        ++failed_;
        std::printf("%04d-%02d-%02d  %-12s clock %-10s reference %s\n", d.year, d.month, d.day,
                    what_, ours.c_str(), theirs.c_str());
    }
    bool report() const {
        std::printf("%s: %ld passed, %ld failed\n", what_, passed_, failed_);
        return failed_ == 0;
    }

private:
    const char* what_;
    long passed_ = 0;
    long failed_ = 0;
};

std::string describe(StemBranch sb) {
    return std::to_string(sb.stem) + "/" + std::to_string(sb.branch);
}

GregorianDate nextDate(const GregorianDate& d) {
    using namespace std::chrono;
    const year_month_day next{sys_days{year{d.year} / month{static_cast<unsigned>(d.month)} /
                                       day{static_cast<unsigned>(d.day)}} +
                              days{1}};
    return {static_cast<int>(next.year()), static_cast<int>(static_cast<unsigned>(next.month())),
            static_cast<int>(static_cast<unsigned>(next.day()))};
}

class IcuReference {
public:
    IcuReference() {
        UErrorCode status = U_ZERO_ERROR;
        chinese_.reset(icu::Calendar::createInstance(
            icu::TimeZone::getGMT()->clone(), icu::Locale("zh_CN@calendar=chinese"), status));
        gregorian_ =
            std::make_unique<icu::GregorianCalendar>(icu::TimeZone::getGMT()->clone(), status);
        if (U_FAILURE(status)) std::fprintf(stderr, "ICU: %s\n", u_errorName(status));
    }

    std::optional<LunarDate> lunarDate(const GregorianDate& d) {
        UErrorCode status = U_ZERO_ERROR;
        gregorian_->clear();
        gregorian_->set(d.year, d.month - 1, d.day, 12, 0, 0);
        chinese_->setTime(gregorian_->getTime(status), status);
        const LunarDate l{chinese_->get(UCAL_MONTH, status) + 1,
                          chinese_->get(UCAL_IS_LEAP_MONTH, status) != 0,
                          chinese_->get(UCAL_DATE, status)};
        if (U_FAILURE(status)) return std::nullopt;
        return l;
    }

private:
    std::unique_ptr<icu::Calendar> chinese_;
    std::unique_ptr<icu::GregorianCalendar> gregorian_;
};

std::string describe(const LunarDate& l) {
    return (l.isLeapMonth ? "leap " : "") + std::to_string(l.month) + "/" + std::to_string(l.day);
}

}  // namespace

// The almanac's quantities against the dump, each over the span its tables give it.
bool checkAlmanac(const Dump& dump) {
    Tally terms("solar term"), days("day sb"), years("year sb"), months("month sb"),
        festivals("festivals");
    // 小年 is not among the reference's festivals.
    const unsigned compared =
        ~static_cast<unsigned>(deskclock::festivalBit(deskclock::Festival::minorNewYear));
    const GregorianDate end = nextDate(deskclock::kLastSolarTermDate);
    for (GregorianDate d = deskclock::kFirstSolarTermDate; d != end; d = nextDate(d)) {
        const auto found = dump.find({d.year, d.month, d.day});
        if (found == dump.end() || !found->second.almanac) {
            terms.check(d, false, "", "(none)");
            continue;
        }
        const AlmanacReference& a = *found->second.almanac;
        const int term = deskclock::solarTermOn(d).value_or(-1);
        terms.check(d, term == a.term, std::to_string(term), std::to_string(a.term));
        const StemBranch day = deskclock::dayStemBranch(d);
        days.check(d, day == a.day, describe(day), describe(a.day));
        if (!deskclock::isInLunarRange(d)) continue;
        const StemBranch year = deskclock::yearStemBranch(d);
        years.check(d, year == a.year, describe(year), describe(a.year));
        const StemBranch month = deskclock::monthStemBranch(d);
        months.check(d, month == a.month, describe(month), describe(a.month));
        const unsigned ours = deskclock::festivalsOn(d) & compared;
        festivals.check(d, ours == (a.festivals & compared), std::to_string(ours),
                        std::to_string(a.festivals));
    }
    bool ok = true;
    for (const Tally* t : {&terms, &days, &years, &months, &festivals}) ok = t->report() && ok;
    return ok;
}

int main(int argc, char** argv) {
    Dump dump;
    const bool fromFile = argc == 3 && std::string(argv[1]) == "--reference";
    if (fromFile) {
        dump = readDump(argv[2]);
        if (dump.empty()) {
            std::fprintf(stderr, "no dates in %s\n", argv[2]);
            return 2;
        }
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: %s [--reference FILE]\n", argv[0]);
        return 2;
    }

    IcuReference icu;
    Tally lunar("lunar date");
    const GregorianDate end = nextDate(deskclock::kLastLunarDate);
    for (GregorianDate d = deskclock::kFirstLunarDate; d != end; d = nextDate(d)) {
        std::optional<LunarDate> reference;
        if (fromFile) {
            const auto found = dump.find({d.year, d.month, d.day});
            if (found != dump.end()) reference = found->second.lunar;
        } else {
            reference = icu.lunarDate(d);
        }
        const LunarDate ours = deskclock::toLunarDate(d);
        lunar.check(d, reference && *reference == ours, describe(ours),
                    reference ? describe(*reference) : "(none)");
    }
    bool ok = lunar.report();
    const bool hasAlmanac =
        fromFile && dump.begin()->second.almanac.has_value();  // lunar-javascript's dump
    if (hasAlmanac) ok = checkAlmanac(dump) && ok;
    return ok ? 0 : 1;
}
