// The clock tick: refreshes the four texts of the face once a second.
#pragma once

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

// The same, each from a reading of its own of `clock`.
Text formatTimeText(ClockSource& clock);
Text weekdayText(ClockSource& clock);
Text formatDateText(ClockSource& clock);

struct ClockLabels {
    TickLabel& time;
    TickLabel& weekday;
    TickLabel& date;
    TickLabel& lunar;
};

class ClockTick {
public:
    // The lunar cache starts as what the lunar label shows (the layout's text). Outside the
    // calendar's range the box's text is empty, and an empty cache would leave the layout's
    // placeholder date on screen as if it were today's; inside the range the box's text
    // differs from the placeholder, so the first tick writes it as before.
    ClockTick(ClockSource& clock, ClockLabels labels, LunarCalendar& lunarCalendar)
        : clock_(clock), labels_(labels), lunarCalendar_(lunarCalendar) {
        cache_.lastLunarText = labels_.lunar.text();
    }

    // Time on every tick; weekday, date and lunar texts only when they differ from the cache.
    void onTick();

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
