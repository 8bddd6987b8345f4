#include "clockface/system_clock_win.h"

#include "toolkit/trace.h"

namespace deskclock {

namespace {
DateTime dateTimeOf(const SYSTEMTIME& wall) {
    return DateTime{wall.wYear,   wall.wMonth,  wall.wDay,           wall.wHour,
                    wall.wMinute, wall.wSecond, wall.wDayOfWeek + 1, wall.wMilliseconds};
}
}  // namespace

FileTimeReader preciseFileTimeReader(HMODULE kernel32) {
    if (kernel32) {
        // Looked up at run time: the program also runs on Windows Vista and 7, which lack it.
        if (const FARPROC precise = GetProcAddress(kernel32, "GetSystemTimePreciseAsFileTime")) {
            return reinterpret_cast<FileTimeReader>(reinterpret_cast<void*>(precise));
        }
    }
    return &GetSystemTimeAsFileTime;
}

bool localDateTimeOf(const FILETIME& utc, DateTime& local) {
    SYSTEMTIME universal{};
    SYSTEMTIME wall{};
    // nullptr: the zone currently set in the system, with its daylight-saving rules.
    if (!FileTimeToSystemTime(&utc, &universal) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &wall)) {
        return false;
    }
    local = dateTimeOf(wall);
    return true;
}

DateTime SystemClock::now() {
    FILETIME utc{};
    reader_(&utc);
    DateTime local;
    if (localDateTimeOf(utc, local)) {
        // The zone's offset is whole minutes: the fraction of the millisecond is UTC's, in
        // 100 ns units. (The conversion above keeps only milliseconds.)
        const ULONGLONG ticks =
            (static_cast<ULONGLONG>(utc.dwHighDateTime) << 32) | utc.dwLowDateTime;
        local.microsecond = static_cast<int>(ticks / 10 % 1000);
        return local;
    }
    // Never seen in practice; the system's own local time is the next best reading.
    tk::trace(L"deskclock: SystemTimeToTzSpecificLocalTime failed; using GetLocalTime");
    SYSTEMTIME wall{};
    GetLocalTime(&wall);
    return dateTimeOf(wall);
}

}  // namespace deskclock
