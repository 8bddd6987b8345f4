// The system's clock: the current time from the system, turned into local time by the
// system's own time-zone settings.
#pragma once

#include <windows.h>

#include "clockface/date_time.h"

namespace deskclock {

// What reads the current UTC time as a FILETIME.
using FileTimeReader = void(WINAPI*)(LPFILETIME);

// GetSystemTimePreciseAsFileTime from `kernel32` where it exists (Windows 8 and later), else
// GetSystemTimeAsFileTime, whose value moves only with the system's timer tick (about 16 ms
// by default) and so can place a tick up to that much early or late.
FileTimeReader preciseFileTimeReader(HMODULE kernel32);

// Local date-time of a UTC FILETIME by the system's current time-zone settings (none if the
// system cannot convert it).
bool localDateTimeOf(const FILETIME& utc, DateTime& local);

// Not the C runtime's time()/localtime(): those take a TZ environment variable over the
// system's settings and misread zone names they do not know (TZ=Asia/Shanghai gives UTC), and
// they cache the zone until told to read it again. The system's conversion follows a zone or
// daylight-saving change at once and needs no refresh.
class SystemClock final : public ClockSource {
public:
    SystemClock() : SystemClock(preciseFileTimeReader(GetModuleHandleW(L"kernel32.dll"))) {}
    explicit SystemClock(FileTimeReader reader) : reader_(reader) {}

    DateTime now() override;

private:
    FileTimeReader reader_;
};

}  // namespace deskclock
