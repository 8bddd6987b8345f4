// The local wall-clock date-time and where it comes from. The clock reads the time through a
// ClockSource so that tests can drive every routine with a fake clock.
#pragma once

namespace deskclock {

// Local date and time of day, one-second resolution. weekday: 1 = Sunday ... 7 = Saturday.
struct DateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

class ClockSource {
public:
    virtual ~ClockSource() = default;
    // One reading of the current local date-time.
    virtual DateTime now() = 0;
};

// The C library's clock: time() converted by the local time-zone rules.
class SystemClock final : public ClockSource {
public:
    DateTime now() override;
    // Makes the C library read the time-zone settings again. Its runtime caches them at first
    // use, so without this a zone or daylight-saving change would show the old zone's time
    // until the next start.
    static void refreshTimeZone();
};

}  // namespace deskclock
