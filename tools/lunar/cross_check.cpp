// Developer tool: compares the clock's lunar calendar with an independent one on every date
// of the range and prints each disagreement, then "N passed, M failed".
//
//   cross_check                     against ICU's Chinese calendar (libicu-dev)
//   cross_check --reference FILE    against a dump, one date a line: "Y M D month leap day"
//                                   (tools/lunar/dump_npm_reference.js writes one)
//
// Build and run: tools/lunar/cross_check.sh [icu|npm]. Not a test: the references disagree
// with the almanacs in known months (docs/lunar-calendar.md judges each disagreement).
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
#include <string>
#include <tuple>

#include "clockface/lunar/lunar_calendar.h"

namespace {

using deskclock::GregorianDate;
using deskclock::LunarDate;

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

int main(int argc, char** argv) {
    std::map<std::tuple<int, int, int>, LunarDate> dump;
    const bool fromFile = argc == 3 && std::string(argv[1]) == "--reference";
    if (fromFile) {
        std::ifstream in(argv[2]);
        int y, m, d, month, leap, day;
        while (in >> y >> m >> d >> month >> leap >> day)
            dump[{y, m, d}] = LunarDate{month, leap != 0, day};
        if (dump.empty()) {
            std::fprintf(stderr, "no dates in %s\n", argv[2]);
            return 2;
        }
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: %s [--reference FILE]\n", argv[0]);
        return 2;
    }

    IcuReference icu;
    long passed = 0, failed = 0;
    const GregorianDate end = nextDate(deskclock::kLastLunarDate);
    for (GregorianDate d = deskclock::kFirstLunarDate; d != end; d = nextDate(d)) {
        std::optional<LunarDate> reference;
        if (fromFile) {
            const auto found = dump.find({d.year, d.month, d.day});
            if (found != dump.end()) reference = found->second;
        } else {
            reference = icu.lunarDate(d);
        }
        const LunarDate ours = deskclock::toLunarDate(d);
        if (reference && *reference == ours) {
            ++passed;
            continue;
        }
        ++failed;
        std::printf("%04d-%02d-%02d  clock %-10s reference %s\n", d.year, d.month, d.day,
                    describe(ours).c_str(), reference ? describe(*reference).c_str() : "(none)");
    }
    std::printf("%ld passed, %ld failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
