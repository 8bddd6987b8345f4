// The clock tick: refreshes the four texts of the face once a second.
#pragma once

#include <chrono>
#include <string_view>

#include "clockface/date_time.h"
#include "clockface/lunar/lunar_calendar.h"
#include "clockface/text.h"

namespace deskclock {

// What the tick needs of a text label. setText keeps its own copy and refreshes the label
// on every call, changed or not; text() gives back the last text set.
class TickLabel {
public:
    virtual ~TickLabel() = default;
    virtual void setText(std::string_view text) = 0;
    virtual Text text() const = 0;
};

// The texts last written to the weekday, date and lunar labels, as the labels gave them back.
struct ClockTextCache {
    Text lastWeekdayText;
    Text lastDateText;
    Text lastLunarText;
};

// Texts of one date-time: "9:05:07", "星期一", "2017-02-17".
Text timeTextOf(const DateTime& now);
Text weekdayTextOf(int weekday);
Text dateTextOf(const DateTime& now);

// The weekday and date texts, each from a reading of its own of `clock`. (The time text's
// reading is the tick's own: it is the one the next tick is placed from.)
Text weekdayText(ClockSource& clock);
Text formatDateText(ClockSource& clock);

// The time from `now` until `margin` after the start of the second that follows `shown`, the
// reading the time label shows, to the microsecond. Counted from the shown second, not from
// `now` alone: a tick that read 12:00:00.999 for its text and places the next one at
// 12:00:01.000 must come back just after it, not a second later, or 12:00:01 is never shown.
// A timer that fires early shows the old second again and comes back just after the
// boundary. At least 1 µs: a second already due is shown at once. If `now` lies before
// `shown`, the clock was set back between the readings: from `now`.
std::chrono::microseconds delayToNextTick(const DateTime& shown, const DateTime& now,
                                          std::chrono::microseconds margin);

struct ClockLabels {
    TickLabel& time;
    TickLabel& weekday;
    TickLabel& date;
    TickLabel& lunar;
};

class ClockTick {
public:
    // `lunarTextOnScreen` is what the lunar label shows before the first tick (the layout's
    // placeholder): the lunar cache starts as it. Outside the calendar's range the box's text
    // is empty, and an empty cache would leave the placeholder date on screen as if it were
    // today's; inside the range the box's text differs from the placeholder, so the first
    // tick writes it as before.
    ClockTick(ClockSource& clock, ClockLabels labels, LunarCalendar& lunarCalendar,
              std::string_view lunarTextOnScreen)
        : clock_(clock), labels_(labels), lunarCalendar_(lunarCalendar) {
        cache_.lastLunarText = Text(lunarTextOnScreen);
    }

    // Time on every tick; weekday, date and lunar texts only when they differ from the cache.
    // Gives the reading whose time the time label now shows, for placing the next tick.
    DateTime onTick();

    ClockTextCache& cache() { return cache_; }
    const ClockTextCache& cache() const { return cache_; }

private:
    // Writes `text` to `label` if it differs from `cached`, then caches what the label holds.
    static void refreshIfChanged(TickLabel& label, const Text& text, Text& cached);
    void refreshLunar();

    ClockSource& clock_;
    ClockLabels labels_;
    LunarCalendar& lunarCalendar_;
    ClockTextCache cache_;
};

}  // namespace deskclock
