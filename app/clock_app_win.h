// The life of the process: start-up, the created handler, the message loop and the exit hook.
#pragma once

#include <functional>

#include "clockface/clock_window_win.h"
#include "clockface/date_time.h"
#include "settings/settings.h"

namespace deskclock {

class ClockApp {
public:
    explicit ClockApp(ClockSource& clock) : window_(clock) {}

    // Creates the window, runs the message loop and then the exit hook. Returns the quit
    // code (0), or 1 at once if the window could not be created.
    int run();

    // Start-up configuration, once, inside window creation and before the first show.
    void onClockWindowCreated();

    // The exit hook: releases the texts held for the whole run.
    void releaseCachedTexts();

    ClockWindow& window() { return window_; }
    const Settings& settings() const { return settings_; }

private:
    Settings settings_;
    ClockWindow window_;
    std::function<void()> exitHook_;
};

}  // namespace deskclock
