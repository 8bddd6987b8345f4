// The local wall-clock date-time and where it comes from. The clock reads the time through a
// ClockSource so that tests can drive every routine with a fake clock.
#pragma once

namespace deskclock {

// Local date and time of day. weekday: 1 = Sunday ... 7 = Saturday. The texts are built from
// the parts down to the second; `millisecond` (0..999) and `microsecond` (0..999, within the
// millisecond) only tell how far the current second has gone, so that the next tick can be
// placed just after the start of the next one (delayToNextTick, clockface/clock_tick.h).
struct DateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;
    int millisecond = 0;
    int microsecond = 0;
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

// The system's clock is SystemClock (clockface/system_clock_win.h): the system's local time,
// by its own time-zone settings. Tests pass a fixed or scripted clock.
class ClockSource {
public:
    virtual ~ClockSource() = default;
    // One reading of the current local date-time.
    virtual DateTime now() = 0;
};

}  // namespace deskclock
