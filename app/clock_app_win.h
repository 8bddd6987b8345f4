// The life of the process: start-up, the created handler, the message loop and the exit hook.
#pragma once

#include <functional>

#include "clockface/clock_face.h"
#include "clockface/clock_window_win.h"
#include "clockface/date_time.h"
#include "clockface/desktop_placement_win.h"
#include "settings/settings.h"
#include "toolkit/posted_message_filter.h"

namespace deskclock {

class SingleInstance;

class ClockApp {
public:
    explicit ClockApp(ClockSource& clock) : ClockApp(clock, nullptr) {}
    // The same app driving `face` in place of its window (the window is still made): the
    // created handler's steps land on `face`.
    ClockApp(ClockSource& clock, ClockFace& face) : ClockApp(clock, &face) {}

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
    ClockApp(ClockSource& clock, ClockFace* face)
        : clock_(clock), window_(clock, settings_.pos), face_(face ? *face : window_) {}

    // Notices from the system that the clock must follow after start-up.
    void onSystemNotice(UINT message, WPARAM wParam, LPARAM lParam);
    void onTimeChanged();
    void onSettingChange(WPARAM what);
    void onPowerBroadcast(WPARAM event);
    // A drag has ended: with remember=1, where the user put the clock goes into config.ini.
    void onDragEnded();
    // One tick, then the next timer event placed just after the start of the next second;
    // then whether the clock still lies on the desktop.
    void tickOnTheSecond();
    // Arms the timer's next event just after the second that follows the one `shown`.
    void placeNextTick(const DateTime& shown);

    ClockSource& clock_;
    Settings settings_;
    ClockWindow window_;
    DesktopPlacement& placement_ = window_.placement();
    ClockFace& face_;
    std::function<void()> exitHook_;
    bool configured_ = false;
    // WM_DPICHANGED posted by another program: its lParam is no rectangle of this process.
    tk::PostedMessageFilter postedDpiChanges_;
    // The clock of its folder (run() only): marks the window before its first show.
    const SingleInstance* instance_ = nullptr;
    // Broadcast by the desktop shell to top-level windows each time it starts.
    UINT taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
};

}  // namespace deskclock
