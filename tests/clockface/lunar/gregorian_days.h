// Stepping through Gregorian dates in the lunar tests, independently of the code under test.
#pragma once

#include "clockface/lunar/lunar_calendar.h"

namespace deskclock::testing {

inline int daysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leapYear = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leapYear ? 29 : kDays[month - 1];
}

inline GregorianDate nextDate(const GregorianDate& d) {
    if (d.day < daysInMonth(d.year, d.month)) return {d.year, d.month, d.day + 1};
    if (d.month < 12) return {d.year, d.month + 1, 1};
    return {d.year + 1, 1, 1};
}

inline GregorianDate previousDate(const GregorianDate& d) {
    if (d.day > 1) return {d.year, d.month, d.day - 1};
    if (d.month > 1) return {d.year, d.month - 1, daysInMonth(d.year, d.month - 1)};
    return {d.year - 1, 12, 31};
}

}  // namespace deskclock::testing
