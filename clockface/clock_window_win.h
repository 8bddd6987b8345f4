// The clock window: the toolkit's form laid out with the clock's eight components.
#pragma once

#include <functional>

#include "clockface/clock_tick.h"
#include "clockface/geometry.h"
#include "clockface/placement.h"
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/periodic_timer.h"

namespace deskclock {

inline COLORREF toColorRef(Color color) { return static_cast<COLORREF>(color); }

// A transparent label as the tick sees it.
class LabelText final : public TextLabel {
public:
    explicit LabelText(tk::TransparentLabel& label) : label_(label) {}
    void setText(std::string_view text) override { label_.setText(text); }
    Text text() const override { return label_.text(); }

private:
    tk::TransparentLabel& label_;
};

// Never seen: holds the lunar calendar box's place below the client area.
class LunarCalendarBox final : public tk::Window {
public:
    bool create(HWND parent, const tk::Bounds& bounds);
    LunarCalendar calendar;
};

class ClockWindow {
public:
    explicit ClockWindow(ClockSource& clock);

    // Builds the window from its layout, hidden and centred on the primary screen, runs
    // `onCreated`, then shows the window. False if a window could not be created.
    bool create(const std::function<void()>& onCreated);

    HWND handle() const { return form.handle(); }

    // The dpi the window is laid out for, and its size at that dpi.
    int dpi() const { return dpi_; }
    Size size() const { return scaledSize(kClockWindowSize, dpi_); }

    // Lays the window out for `dpi` with its top-left corner at `topLeft`: its size, every
    // component's place and the font heights, then one repaint.
    void layOut(int dpi, Point topLeft);

    tk::Form form;
    tk::TransparentLabel timeLabel;
    tk::TransparentLabel weekdayLabel;
    tk::PlainLabel separatorLine;
    tk::TransparentLabel dateLabel;
    tk::TransparentLabel lunarLabel;
    tk::PeriodicTimer tickTimer;
    LunarCalendarBox lunarCalendar;
    tk::TransparentLabel spareLabel;

    ClockTick& tick() { return tick_; }
    // What each event of tickTimer runs: the tick, unless the program puts more around it.
    std::function<void()> onTimerEvent;

private:
    bool createComponents(HWND form);
    void scaleFonts();

    int dpi_ = kBaseDpi;

    LabelText timeText_{timeLabel};
    LabelText weekdayText_{weekdayLabel};
    LabelText dateText_{dateLabel};
    LabelText lunarText_{lunarLabel};
    ClockTick tick_;
};

}  // namespace deskclock
