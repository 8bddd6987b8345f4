#include "clockface/clock_tick.h"

#include <array>

#include "clockface/face_texts.h"

namespace deskclock {

namespace {
constexpr std::array<std::string_view, 7> kWeekdayNames{kSunday,   kMonday, kTuesday, kWednesday,
                                                        kThursday, kFriday, kSaturday};
}  // namespace

namespace {
// Appends `value` in decimal, at least `width` digits. The tick's numbers are small and never
// negative; written into one buffer, a text costs no temporaries (the tick runs every second).
char* appendDecimal(char* out, int value, int width) {
    char digits[12];
    int count = 0;
    unsigned rest = value < 0 ? 0u : static_cast<unsigned>(value);
    do {
        digits[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    while (count < width) digits[count++] = '0';
    while (count > 0) *out++ = digits[--count];
    return out;
}
}  // namespace

Text timeTextOf(const DateTime& now) {
    char buffer[40];
    char* end = appendDecimal(buffer, now.hour, 1);
    *end++ = ':';
    end = appendDecimal(end, now.minute, 2);
    *end++ = ':';
    end = appendDecimal(end, now.second, 2);
    return Text(buffer, end);
}

Text weekdayTextOf(int weekday) {
    if (weekday < 1 || weekday > 7) return Text{};
    return Text(kWeekdayNames[static_cast<std::size_t>(weekday - 1)]);
}

Text dateTextOf(const DateTime& now) {
    char buffer[40];
    char* end = appendDecimal(buffer, now.year, 1);
    *end++ = '-';
    end = appendDecimal(end, now.month, 2);
    *end++ = '-';
    end = appendDecimal(end, now.day, 2);
    return Text(buffer, end);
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

void ClockTick::refreshIfChanged(TickLabel& label, const Text& text, Text& cached) {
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
