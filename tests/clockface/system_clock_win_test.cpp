// The system clock under Wine: the local time as the system gives it, with or without the
// precise time function, and never the C runtime's reading of TZ.
#include "clockface/system_clock_win.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace deskclock {
namespace {

long long secondsOfDay(const DateTime& t) { return t.hour * 3600LL + t.minute * 60 + t.second; }
long long secondsOfDay(const SYSTEMTIME& t) {
    return t.wHour * 3600LL + t.wMinute * 60 + t.wSecond;
}

TEST(PreciseFileTimeReader, FallsBackWhereThePreciseFunctionIsMissing) {
    const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    ASSERT_NE(kernel32, nullptr);
    // Wine and Windows 8+ have it.
    EXPECT_NE(preciseFileTimeReader(kernel32), &GetSystemTimeAsFileTime);
    // As on Vista and 7: a module without the export, or none.
    EXPECT_EQ(preciseFileTimeReader(GetModuleHandleW(L"user32.dll")), &GetSystemTimeAsFileTime);
    EXPECT_EQ(preciseFileTimeReader(nullptr), &GetSystemTimeAsFileTime);
}

class SystemClockReading : public ::testing::TestWithParam<bool> {};

// Between two readings of GetLocalTime, with its weekday, and a millisecond in the second.
TEST_P(SystemClockReading, IsTheSystemsLocalTime) {
    SystemClock clock = GetParam() ? SystemClock() : SystemClock(&GetSystemTimeAsFileTime);
    for (int i = 0; i < 3; ++i) {
        SYSTEMTIME before{};
        GetLocalTime(&before);
        const DateTime now = clock.now();
        SYSTEMTIME after{};
        GetLocalTime(&after);
        if (before.wDay != after.wDay) continue;  // midnight between the readings
        EXPECT_EQ(now.year, after.wYear);
        EXPECT_EQ(now.month, after.wMonth);
        EXPECT_EQ(now.day, after.wDay);
        EXPECT_EQ(now.weekday, after.wDayOfWeek + 1);
        // The coarse reading may trail GetLocalTime by one timer tick.
        EXPECT_GE(secondsOfDay(now), secondsOfDay(before) - 1);
        EXPECT_LE(secondsOfDay(now), secondsOfDay(after));
        EXPECT_GE(now.millisecond, 0);
        EXPECT_LE(now.millisecond, 999);
        Sleep(7);
    }
}

INSTANTIATE_TEST_SUITE_P(PreciseAndFallback, SystemClockReading, ::testing::Bool());

// Seconds from b to a on the clock face, -43200..43199: across midnight too.
long long secondsApart(long long a, long long b) {
    const long long day = 24 * 3600;
    return ((a - b) % day + day + day / 2) % day - day / 2;
}

TEST(SystemClock, IgnoresTzInTheEnvironment) {
    // The C runtime reads TZ=XYZ-5 as five hours east of UTC and TZ=XYZ+5 as five hours west,
    // whatever the system's zone; a clock that followed either would be hours off on one side
    // or the other, so both are checked, each on both sides.
    for (const char* tz : {"TZ=XYZ-5", "TZ=XYZ+5"}) {
        SCOPED_TRACE(tz);
        _putenv(tz);
        _tzset();
        const DateTime now = SystemClock().now();
        SYSTEMTIME local{};
        GetLocalTime(&local);
        _putenv("TZ=");
        _tzset();
        const long long apart = secondsApart(secondsOfDay(now), secondsOfDay(local));
        EXPECT_GE(apart, -1) << "hour " << now.hour << " vs " << local.wHour;
        EXPECT_LE(apart, 1) << "hour " << now.hour << " vs " << local.wHour;
    }
}

TEST(LocalDateTimeOf, CarriesMillisecondsAndTheWeekday) {
    // 2024-03-10 12:00:00.250 UTC (a Sunday at noon: the local date is the same day in every
    // zone from UTC-11 to UTC+11).
    SYSTEMTIME utc{2024, 3, 0, 10, 12, 0, 0, 250};
    FILETIME file{};
    ASSERT_TRUE(SystemTimeToFileTime(&utc, &file));
    DateTime local;
    ASSERT_TRUE(localDateTimeOf(file, local));
    EXPECT_EQ(local.millisecond, 250);
    EXPECT_EQ(local.day, 10);
    EXPECT_EQ(local.weekday, 1);
}

// The tick is placed to the microsecond: the system clock's reading carries the fraction of
// the millisecond that the conversion to local time drops.
FILETIME readAtFixedTime;
void WINAPI fixedReader(LPFILETIME time) { *time = readAtFixedTime; }

TEST(SystemClock, CarriesTheMicrosecond) {
    SYSTEMTIME utc{2024, 3, 0, 10, 12, 0, 0, 250};
    ASSERT_TRUE(SystemTimeToFileTime(&utc, &readAtFixedTime));
    ULARGE_INTEGER ticks{{readAtFixedTime.dwLowDateTime, readAtFixedTime.dwHighDateTime}};
    ticks.QuadPart += 7'389;  // 738.9 µs
    readAtFixedTime = FILETIME{ticks.LowPart, ticks.HighPart};
    const DateTime now = SystemClock(&fixedReader).now();
    EXPECT_EQ(now.millisecond, 250);
    EXPECT_EQ(now.microsecond, 738);
}

}  // namespace
}  // namespace deskclock
