// The clock window's components, for tests that look at them directly; the program reaches
// them only through ClockWindow's own routines.
#pragma once

#include <functional>
#include <string_view>
#include <utility>

#include "clockface/clock_window_win.h"

namespace deskclock {

class ClockWindowAccess {
public:
    explicit ClockWindowAccess(ClockWindow& window) : window_(window) {}

    tk::Form& form() const { return window_.form; }
    tk::TransparentLabel& timeLabel() const { return window_.timeLabel; }
    tk::TransparentLabel& weekdayLabel() const { return window_.weekdayLabel; }
    tk::PlainLabel& separatorLine() const { return window_.separatorLine; }
    tk::TransparentLabel& dateLabel() const { return window_.dateLabel; }
    tk::TransparentLabel& lunarLabel() const { return window_.lunarLabel; }
    tk::PeriodicTimer& tickTimer() const { return window_.tickTimer; }
    LunarCalendarBox& lunarCalendar() const { return window_.lunarCalendar; }
    tk::TransparentLabel& spareLabel() const { return window_.spareLabel; }
    ClockTick& tick() const { return window_.tick_; }
    tk::ToolTip& almanacTip() const { return window_.almanacTip; }

    // Hears, from now on, each step the window is asked to take, with its value (a period,
    // a colour; 0 where it has none).
    using StepRecorder = std::function<void(std::string_view step, long value)>;
    void recordSteps(StepRecorder recorder) const { window_.stepRecorder_ = std::move(recorder); }

private:
    ClockWindow& window_;
};

inline ClockWindowAccess partsOf(ClockWindow& window) { return ClockWindowAccess(window); }

}  // namespace deskclock
