/*
 * Builds the face's texts from a date-time and runs the tick that writes them. The time label is
 * written on every tick; the weekday, date and lunar labels only when their text differs from the
 * cache. It also works out the delay to the next tick from the second the time label shows.
 */
#include "clockface/clock_tick.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "clockface/face_texts.h"

namespace deskclock {

namespace {
constexpr std::array<std::string_view, 7> kWeekdayNames{kSunday,   kMonday, kTuesday, kWednesday,
                                                        kThursday, kFriday, kSaturday};
}  // namespace

Text timeTextOf(const DateTime& now) {
    char buffer[40];
    // The hour is unpadded and the minute and second have two digits: 9, 5, 7 gives "9:05:07".
    char* end = writeDecimal(buffer, now.hour, 1);
    *end++ = ':';
    end = writeDecimal(end, now.minute, 2);
    *end++ = ':';
    end = writeDecimal(end, now.second, 2);
    return Text(buffer, end);
}

Text weekdayTextOf(int weekday) {
    // Weekday 1 is Sunday, following the array's order; any value outside 1..7 gives an empty
    // text.
    if (weekday < 1 || weekday > 7) return Text{};
    return Text(kWeekdayNames[static_cast<std::size_t>(weekday - 1)]);
}

Text dateTextOf(const DateTime& now) {
    char buffer[40];
    char* end = writeDecimal(buffer, now.year, 1);
    *end++ = '-';
    end = writeDecimal(end, now.month, 2);
    *end++ = '-';
    end = writeDecimal(end, now.day, 2);
    return Text(buffer, end);
}

Text weekdayText(ClockSource& clock) { return weekdayTextOf(clock.now().weekday); }
Text formatDateText(ClockSource& clock) { return dateTextOf(clock.now()); }

namespace {
long long microsecondsSinceEpoch(const DateTime& t) {
    using namespace std::chrono;
    const sys_days date{year{t.year} / month{static_cast<unsigned>(t.month)} /
                        day{static_cast<unsigned>(t.day)}};
    const long long seconds = (t.hour * 60LL + t.minute) * 60 + t.second;
    // The milliseconds and microseconds are clamped to 0..999, so an out-of-range part cannot
    // spill into the next second.
    return (date.time_since_epoch().count() * 86'400LL + seconds) * 1'000'000 +
           std::clamp(t.millisecond, 0, 999) * 1000LL + std::clamp(t.microsecond, 0, 999);
}
}  // namespace

std::chrono::microseconds delayToNextTick(const DateTime& shown, const DateTime& now,
                                          std::chrono::microseconds margin) {
    constexpr long long kSecond = 1'000'000;
    const long long nowUs = microsecondsSinceEpoch(now);
    const long long shownUs = microsecondsSinceEpoch(shown);
    const bool setBack = nowUs < shownUs;
    // After a set-back the count starts from now's own second, so the wait stays within one second
    // of now.
    const DateTime& from = setBack ? now : shown;
    const long long secondStart = (setBack ? nowUs : shownUs) -
                                  std::clamp(from.millisecond, 0, 999) * 1000LL -
                                  std::clamp(from.microsecond, 0, 999);
    // Worked case: shown 12:00:00.999000, now 12:00:01.000200, margin 1000 µs. The second starts
    // at 12:00:00.000000, so the delay is 1,000,000 + 1000 − 1,000,200 = 800 µs, which lands at
    // 12:00:01.001.
    const long long delay = secondStart + kSecond + margin.count() - nowUs;
    // A boundary already passed gives 1 µs; the upper bound caps the wait at one second plus the
    // margin.
    return std::chrono::microseconds(std::clamp<long long>(delay, 1, kSecond + margin.count()));
}

DateTime ClockTick::onTick() {
    const DateTime shown = clock_.now();
    labels_.time.setText(timeTextOf(shown));
    lunarCalendar_.setDateTime(clock_.now());
    refreshIfChanged(labels_.weekday, weekdayText(clock_), cache_.lastWeekdayText);
    refreshIfChanged(labels_.date, formatDateText(clock_), cache_.lastDateText);
    refreshLunar();
    return shown;
}

void ClockTick::refreshIfChanged(TickLabel& label, const Text& text, Text& cached) {
    // The cache holds what the label gave back, so the comparison is against the label's own form
    // of the text.
    if (compareText(text, cached) == 0) return;
    label.setText(text);
    cached = label.text();
}

// The box's text is compared in whatever format it has; on the first change the label's
// format is set, and from then on the cache holds texts in that format.
void ClockTick::refreshLunar() {
    if (compareText(lunarCalendar_.lunarText(), cache_.lastLunarText) == 0) return;
    // The format is set before the text is read back, so the label and the cache get the text in
    // the label's format.
    lunarCalendar_.setFormatText(kLunarLabelFormat);
    labels_.lunar.setText(lunarCalendar_.lunarText());
    cache_.lastLunarText = labels_.lunar.text();
}

}  // namespace deskclock
