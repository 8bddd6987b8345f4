// The clock window: the toolkit's form laid out with the clock's eight components.
#pragma once

#include <functional>
#include <string_view>

#include "clockface/almanac_hover_win.h"
#include "clockface/clock_face.h"
#include "clockface/clock_tick.h"
#include "clockface/geometry.h"
#include "clockface/placement.h"
#include "clockface/reader_view_win.h"
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/periodic_timer.h"
#include "toolkit/tool_tip.h"

namespace deskclock {

inline COLORREF toColorRef(Color color) { return static_cast<COLORREF>(color); }

// A transparent label as the tick sees it.
class TickLabelAdapter final : public TickLabel {
public:
    explicit TickLabelAdapter(tk::TransparentLabel& label) : label_(label) {}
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
    ClockWindow(const ClockWindow&) = delete;
    ClockWindow& operator=(const ClockWindow&) = delete;

    // Builds the window from its layout, hidden and centred on the primary screen, runs
    // `onCreated`, then shows the window. False if a window could not be created.
    bool create(const std::function<void()>& onCreated);

    HWND handle() const { return form.handle(); }
    bool exists() const { return form.exists(); }

    // The dpi the window is laid out for, and its size at that dpi.
    int dpi() const { return dpi_; }
    Size size() const { return scaledSize(kClockWindowSize, dpi_); }

    // Lays the window out for `dpi` with its top-left corner at `topLeft`: its size, every
    // component's place and the font heights, then one repaint.
    void layOut(int dpi, Point topLeft);

    // Moves the window where the placement mode `pos` puts it, gaps scaled to its dpi.
    void place(std::string_view pos);
    // The window's top-left corner on the screen, and a move of it (size and order kept).
    Point topLeft() const;
    void moveTo(Point topLeft);
    // Makes the desktop's icon view its owner (see attachToDesktop). False if there is none.
    bool attachToDesktop();

    // One tick now: the texts of the clock's current reading on the labels, and the window's
    // name (what a screen reader reads) the sentence they make. Gives the reading whose time
    // the time label shows.
    DateTime tick();
    // Starts tickTimer with `periodMs`; each of its events runs `onTimerEvent`.
    void startTick(int periodMs, std::function<void()> onTimerEvent);
    // Arms tickTimer's next event once, `delayMs` from now; the period goes on after it.
    void armNextTick(int delayMs);

    // The look: the form's background and the colour that is see-through, the four labels'
    // text colours, the rule's colour.
    void setBackground(Color colour);
    void setColourKey(Color colour);
    void setTextColours(const FaceColours& colours);
    void setRuleColour(Color colour);

    // Sees every message of the form first (system notices the program follows).
    void setMessageObserver(tk::Form::MessageObserver observer);
    // Runs the message loop until the quit request; returns the quit code.
    int runMessageLoop() { return form.runMessageLoop(); }

    // Empties the texts the tick keeps for the whole run.
    void releaseCachedTexts();

    // The components as built, for looking at them (the Win32 tests do): the program changes
    // them only through the routines above.
    struct Components {
        tk::Form& form;
        tk::TransparentLabel& timeLabel;
        tk::TransparentLabel& weekdayLabel;
        tk::PlainLabel& separatorLine;
        tk::TransparentLabel& dateLabel;
        tk::TransparentLabel& lunarLabel;
        tk::PeriodicTimer& tickTimer;
        LunarCalendarBox& lunarCalendar;
        tk::TransparentLabel& spareLabel;
        tk::ToolTip& almanacTip;
        AlmanacHoverWatch& almanacHover;
        ClockTick& tick;
    };
    Components components() {
        return {form,      timeLabel,     weekdayLabel, separatorLine, dateLabel, lunarLabel,
                tickTimer, lunarCalendar, spareLabel,   almanacTip,    almanacHover_, tick_};
    }

private:
    bool createComponents(HWND form);
    // The day's almanac as a tooltip where the pointer rests on the texts or the rule; the
    // clock runs on without.
    void attachAlmanacTip(HWND form);
    // Whether a point of the client area lies on a text's drawn pixels or by the rule.
    bool onAlmanacSpot(Point client);
    void scaleFonts();

    tk::Form form;
    tk::TransparentLabel timeLabel;
    tk::TransparentLabel weekdayLabel;
    tk::PlainLabel separatorLine;
    tk::TransparentLabel dateLabel;
    tk::TransparentLabel lunarLabel;
    tk::PeriodicTimer tickTimer;
    LunarCalendarBox lunarCalendar;
    tk::TransparentLabel spareLabel;
    ClockSource& clock_;
    tk::ToolTip almanacTip;
    AlmanacHoverWatch almanacHover_{almanacTip, [this](Point client) { return onAlmanacSpot(client); }};

    int dpi_ = kBaseDpi;
    std::function<void()> onTimerEvent_;
    tk::Form::MessageObserver observer_;

    // The labels as the tick writes them.
    TickLabelAdapter timeTickLabel_{timeLabel};
    TickLabelAdapter weekdayTickLabel_{weekdayLabel};
    TickLabelAdapter dateTickLabel_{dateLabel};
    TickLabelAdapter lunarTickLabel_{lunarLabel};
    ClockTick tick_;
    ReaderName readerName_;
};

}  // namespace deskclock
