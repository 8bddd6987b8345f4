// The lunar calendar box against the clock's needs: converting every date of the range,
// building the label's text and the almanac's (the tooltip's), and ICU's Chinese calendar over
// the same dates for scale.
#include <benchmark/benchmark.h>

#include <vector>

#include "clockface/face_texts.h"
#include "clockface/lunar/almanac.h"
#include "clockface/lunar/lunar_calendar.h"

#if defined(DESKCLOCK_BENCHMARK_ICU)
#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <memory>
#endif

namespace deskclock {
namespace {

// Built on the first call, outside any timed loop, and then shared by every benchmark. Each month
// is offered day numbers 1 to 31, so which of them are kept rests entirely on isInLunarRange.
const std::vector<GregorianDate>& rangeDates() {
    static const std::vector<GregorianDate> dates = [] {
        std::vector<GregorianDate> all;
        for (int year = kFirstLunarDate.year; year <= kLastLunarDate.year; ++year) {
            for (int month = 1; month <= 12; ++month) {
                for (int day = 1; day <= 31; ++day) {
                    if (isInLunarRange({year, month, day})) all.push_back({year, month, day});
                }
            }
        }
        return all;
    }();
    return dates;
}

void toLunarDateOverTheRange(benchmark::State& state) {
    const auto& dates = rangeDates();
    for (auto _ : state) {
        int sum = 0;
        // Every field of the result is folded into `sum`, and DoNotOptimize keeps that sum alive,
        // so the conversions cannot be dropped as unused work.
        for (const auto& date : dates) {
            const LunarDate lunar = toLunarDate(date);
            const StemBranch year = yearStemBranch(date);
            sum += lunar.month + lunar.day + (lunar.isLeapMonth ? 1 : 0) + year.stem + year.branch;
        }
        benchmark::DoNotOptimize(sum);
    }
    // The count of converted dates, so a time per iteration can be divided down to a time per
    // date.
    state.counters["dates"] = static_cast<double>(dates.size());
}
BENCHMARK(toLunarDateOverTheRange)->Unit(benchmark::kMillisecond);

void formatLunarTextWithTheLabelFormat(benchmark::State& state) {
    const auto& dates = rangeDates();
    std::size_t i = 0;
    for (auto _ : state) {
        Text text = formatLunarText(dates[i], kLunarLabelFormat);
        benchmark::DoNotOptimize(text);
        // The stride of 9973, taken modulo the size, keeps `i` a valid index and spreads
        // successive calls across the range rather than over neighbouring dates. This needs
        // rangeDates to be non-empty.
        i = (i + 9973) % dates.size();  // spread over the range
    }
}
BENCHMARK(formatLunarTextWithTheLabelFormat)->Unit(benchmark::kNanosecond);

// The tooltip's four lines for one date, as built each time the tooltip opens.
void almanacTextOfADate(benchmark::State& state) {
    const auto& dates = rangeDates();
    std::size_t i = 0;
    for (auto _ : state) {
        Text text = almanacText(dates[i]);
        benchmark::DoNotOptimize(text);
        i = (i + 9973) % dates.size();  // spread over the range
    }
}
BENCHMARK(almanacTextOfADate)->Unit(benchmark::kNanosecond);

#if defined(DESKCLOCK_BENCHMARK_ICU)
void icuChineseCalendarOverTheRange(benchmark::State& state) {
    const auto& dates = rangeDates();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> chinese(icu::Calendar::createInstance(
        icu::TimeZone::getGMT()->clone(), icu::Locale("zh_CN@calendar=chinese"), status));
    icu::GregorianCalendar gregorian(icu::TimeZone::getGMT()->clone(), status);
    // One status is shared by both constructors, so a failure in either one skips the whole
    // benchmark.
    if (U_FAILURE(status)) {
        state.SkipWithError("ICU calendar not available");
        return;
    }
    for (auto _ : state) {
        int sum = 0;
        for (const auto& date : dates) {
            // Clearing first keeps fields from the previous date out of the result. ICU months
            // count from 0, hence `month - 1`, and noon GMT puts the instant in the middle of that
            // day.
            gregorian.clear();
            gregorian.set(date.year, date.month - 1, date.day, 12, 0, 0);
            chinese->setTime(gregorian.getTime(status), status);
            sum += chinese->get(UCAL_MONTH, status) + chinese->get(UCAL_DATE, status) +
                   chinese->get(UCAL_IS_LEAP_MONTH, status);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["dates"] = static_cast<double>(dates.size());
}
BENCHMARK(icuChineseCalendarOverTheRange)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace deskclock
