// Test doubles for the tick: a scripted clock and labels that count their writes.
#pragma once

#include <deque>
#include <string_view>

#include "clockface/clock_tick.h"
#include "clockface/face_texts.h"

namespace deskclock::testing {

// Gives `current` on every reading, or the queued readings first when there are any.
class FakeClock final : public ClockSource {
public:
    FakeClock() = default;
    explicit FakeClock(const DateTime& at) : current(at) {}

    DateTime current;
    std::deque<DateTime> queued;
    int readings = 0;

    DateTime now() override {
        ++readings;
        if (queued.empty()) return current;
        DateTime next = queued.front();
        queued.pop_front();
        return next;
    }
};

class FakeLabel final : public TickLabel {
public:
    FakeLabel() = default;
    explicit FakeLabel(std::string_view initialText) : shown(initialText) {}

    Text shown;
    int writes = 0;

    void setText(std::string_view text) override {
        shown = Text(text);
        ++writes;
    }
    Text text() const override { return shown; }
};

struct FakeFace {
    FakeClock clock;
    FakeLabel time, weekday, date;
    FakeLabel lunar{kLunarLabelInitialText};  // as the layout creates it
    LunarCalendar calendar;
    ClockTick tick{clock, ClockLabels{time, weekday, date, lunar}, calendar,
                   /*lunarTextOnScreen=*/kLunarLabelInitialText};
};

}  // namespace deskclock::testing
