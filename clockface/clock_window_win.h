// The clock window: the toolkit's form laid out with the clock's eight components.
#pragma once

#include <chrono>
#include <functional>
#include <string_view>

#include "clockface/almanac_hover_win.h"
#include "clockface/clock_face.h"
#include "clockface/clock_tick.h"
#include "clockface/desktop_placement_win.h"
#include "clockface/face_layout.h"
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

// The clock's face on Windows: the toolkit's form laid out from kFaceLayout, and where it goes
// (DesktopPlacement). The program drives it through ClockFace; tests look at it through the
// read-only accessors at the end.
class ClockWindow final : public ClockFace {
public:
    // `pos` is the settings' placement mode, read where it lies whenever the place is computed.
    ClockWindow(ClockSource& clock, const Text& pos);
    ClockWindow(const ClockWindow&) = delete;
    ClockWindow& operator=(const ClockWindow&) = delete;

    // Builds the window from its layout, hidden and centred on the primary screen, runs
    // `onCreated`, then shows the window. False if a window could not be created.
    bool create(const std::function<void()>& onCreated);

    HWND handle() const { return form_.handle(); }
    bool exists() const { return form_.exists(); }

    // The dpi the window is laid out for: its monitor's scaled by the user's scale (the
    // effective dpi), and its size at that dpi.
    int dpi() const { return dpi_; }
    Size size() const { return scaledSize(kClockWindowSize, dpi_); }

    // Lays the window out for its monitor's `monitorDpi` (times the user's scale) with its
    // top-left corner at `topLeft`: its size, every component's place and the font heights,
    // then one repaint.
    void layOut(int monitorDpi, Point topLeft);

    // Moves the window where the placement mode `pos` puts it, gaps scaled to its dpi.
    void moveToPlacement(std::string_view pos);
    // The window's top-left corner on the screen, and a move of it (size and order kept).
    Point topLeft() const;
    void moveTo(Point topLeft);
    // Makes the desktop's icon view its owner (see attachToDesktop). False if there is none.
    bool attachToDesktop();

    // Where the clock goes from start on: the system notices the program follows go there.
    DesktopPlacement& placement() { return placement_; }

    // ClockFace: the steps the created handler takes, and the tick. A new scale lays the
    // window out again, centred on the primary screen as at creation.
    void setTypeface(std::string_view typeface) override;
    void setScale(int scalePercent) override;
    void place() override { placement_.place(); }
    void attach() override { placement_.attach(); }
    DateTime tick() override;
    void startTick(int periodMs, std::function<void()> onTimerEvent) override;
    void armNextTick(std::chrono::microseconds delay) override;
    void setBackground(Color colour) override;
    void setColourKey(Color colour) override;
    void setTextColours(const FaceColours& colours) override;
    void setRuleColour(Color colour) override;

    // Sees every message of the form first (system notices the program follows).
    void setMessageObserver(tk::Form::MessageObserver observer);
    // Runs the message loop until the quit request; returns the quit code.
    int runMessageLoop() { return form_.runMessageLoop(); }

    // Empties the texts the tick keeps for the whole run.
    void releaseCachedTexts();

    // For looking at the window (the Win32 tests do): read-only.
    HWND componentHandle(FacePart part) const;
    // The labels of the layout: the four texts, the rule and the spare label.
    const tk::Label& label(FacePart part) const;
    const tk::PlainLabel& separatorLine() const { return separatorLine_; }
    const tk::Form& form() const { return form_; }
    const tk::PeriodicTimer& tickTimer() const { return tickTimer_; }
    const tk::ToolTip& almanacTip() const { return almanacTip_; }
    const AlmanacHoverWatch& almanacHover() const { return almanacHover_; }
    const ClockTextCache& textCache() const { return tick_.cache(); }

private:
    bool createComponent(const FaceComponent& component, HWND parent);
    // The day's almanac as a tooltip where the pointer rests on the texts or the rule; the
    // clock runs on without.
    void attachAlmanacTip(HWND form);
    // Whether a point of the client area lies on a text's drawn pixels or by the rule.
    bool onAlmanacSpot(Point client);
    // Each label's font at the dpi: the typeface at the layout's height scaled, lower where
    // the widest text the label can show would not fit its width.
    void fitFonts();
    tk::Window& component(FacePart part);
    tk::Label* labelOf(FacePart part);

    tk::Form form_;
    tk::TransparentLabel timeLabel_;
    tk::TransparentLabel weekdayLabel_;
    tk::PlainLabel separatorLine_;
    tk::TransparentLabel dateLabel_;
    tk::TransparentLabel lunarLabel_;
    tk::PeriodicTimer tickTimer_;
    LunarCalendarBox lunarCalendar_;
    tk::TransparentLabel spareLabel_;
    ClockSource& clock_;
    tk::ToolTip almanacTip_;
    AlmanacHoverWatch almanacHover_{almanacTip_,
                                    [this](Point client) { return onAlmanacSpot(client); }};

    int monitorDpi_ = kBaseDpi;
    int scale_ = 100;     // percent
    int dpi_ = kBaseDpi;  // monitorDpi_ scaled by scale_
    Text typeface_;       // empty: the layout's own
    std::function<void()> onTimerEvent_;
    tk::Form::MessageObserver observer_;

    // The labels as the tick writes them.
    TickLabelAdapter timeTickLabel_{timeLabel_};
    TickLabelAdapter weekdayTickLabel_{weekdayLabel_};
    TickLabelAdapter dateTickLabel_{dateLabel_};
    TickLabelAdapter lunarTickLabel_{lunarLabel_};
    ClockTick tick_;
    ReaderName readerName_;

    DesktopPlacement placement_;
};

}  // namespace deskclock
