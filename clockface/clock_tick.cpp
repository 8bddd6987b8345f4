#include "clockface/clock_tick.h"

#include <array>

#include "clockface/face_texts.h"

namespace deskclock {

namespace {
constexpr std::array<std::string_view, 7> kWeekdayNames{kSunday,   kMonday, kTuesday, kWednesday,
                                                        kThursday, kFriday, kSaturday};
}  // namespace

Text timeTextOf(const DateTime& now) {
    return concatTexts({decimalText(now.hour), ":", decimalText(now.minute, 2), ":",
                        decimalText(now.second, 2)});
}

Text weekdayTextOf(int weekday) {
    if (weekday < 1 || weekday > 7) return Text{};
    return Text(kWeekdayNames[static_cast<std::size_t>(weekday - 1)]);
}

Text dateTextOf(const DateTime& now) {
    return concatTexts(
        {decimalText(now.year), "-", decimalText(now.month, 2), "-", decimalText(now.day, 2)});
}

Text formatTimeText(ClockSource& clock) { return timeTextOf(clock.now()); }
Text weekdayText(ClockSource& clock) { return weekdayTextOf(clock.now().weekday); }
Text formatDateText(ClockSource& clock) { return dateTextOf(clock.now()); }

void ClockTick::onTick() {
    labels_.time.setText(formatTimeText(clock_));
    lunarCalendar_.setDateTime(clock_.now());
    refreshIfChanged(labels_.weekday, weekdayText(clock_), cache_.lastWeekdayText);
    refreshIfChanged(labels_.date, formatDateText(clock_), cache_.lastDateText);
    refreshLunar();
}

void ClockTick::refreshIfChanged(TextLabel& label, const Text& text, Text& cached) {
    if (compareText(text, cached) == 0) return;
    label.setText(text);
    cached = label.text();
}

// The box's text is compared in whatever format it has; on the first change the label's
// format is set, and from then on the cache holds texts in that format.
void ClockTick::refreshLunar() {
    if (compareText(lunarCalendar_.lunarText(), cache_.lastLunarText) == 0) return;
    lunarCalendar_.setFormatText(kLunarLabelFormat);
    labels_.lunar.setText(lunarCalendar_.lunarText());
    cache_.lastLunarText = labels_.lunar.text();
}

}  // namespace deskclock
