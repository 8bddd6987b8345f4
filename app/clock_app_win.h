// The life of the process: start-up, the created handler, the message loop and the exit hook.
#pragma once

#include <functional>

#include "clockface/clock_window_win.h"
#include "clockface/date_time.h"
#include "settings/settings.h"

namespace deskclock {

class ClockApp {
public:
    explicit ClockApp(ClockSource& clock) : clock_(clock), window_(clock) {}

    // Creates the window, runs the message loop and then the exit hook. Returns the quit
    // code (0), or 1 at once if the window could not be created.
    int run();

    // The start-up sequence up to the message loop: registers the exit hook and creates the
    // window, whose created handler configures the clock. False if creation failed.
    bool start();

    // Start-up configuration, once, inside window creation and before the first show.
    void onClockWindowCreated();

    // The exit hook: releases the texts held for the whole run.
    void releaseCachedTexts();

    ClockWindow& window() { return window_; }
    const Settings& settings() const { return settings_; }

private:
    // Notices from the system that the clock must follow after start-up.
    void onSystemNotice(UINT message, WPARAM wParam, LPARAM lParam);
    void onTimeChanged();
    void onDpiChanged(int dpi, const RECT& suggested);
    // After a change of the screens: the configured place again, or, once the user has
    // dragged the clock, their place brought back inside the nearest screen.
    void followScreen();
    Point windowPlace() const;
    // One tick, then the next timer event placed just after the start of the next second.
    void tickOnTheSecond();
    // Arms the timer's next event just after the second that follows the one `shown`.
    void placeNextTick(const DateTime& shown);

    ClockSource& clock_;
    Settings settings_;
    ClockWindow window_;
    std::function<void()> exitHook_;
    bool configured_ = false;
    bool moving_ = false;   // inside the system's move loop (the user drags the rule)
    bool dragged_ = false;  // the user has moved the clock away from its configured place
    Point moveStart_;
    // Broadcast by the desktop shell to top-level windows each time it starts.
    UINT taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
};

}  // namespace deskclock
