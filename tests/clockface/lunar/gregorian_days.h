// Stepping through Gregorian dates in the lunar tests by the standard library's calendar,
// independently of the code under test.
#pragma once

#include <chrono>

#include "clockface/lunar/lunar_calendar.h"

namespace deskclock::testing {

inline std::chrono::sys_days daysOf(const GregorianDate& d) {
    return std::chrono::year{d.year} / std::chrono::month{static_cast<unsigned>(d.month)} /
           std::chrono::day{static_cast<unsigned>(d.day)};
}

inline GregorianDate dateOf(std::chrono::sys_days days) {
    const std::chrono::year_month_day date{days};
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day()))};
}

inline GregorianDate nextDate(const GregorianDate& d) {
    return dateOf(daysOf(d) + std::chrono::days{1});
}

inline GregorianDate previousDate(const GregorianDate& d) {
    return dateOf(daysOf(d) - std::chrono::days{1});
}

}  // namespace deskclock::testing
