// Where the clock goes, in one place: its configured place at start, the desktop shell's
// window that holds the icon view as its owner, and from then on following the shell, the
// screens and the user's drags.
#pragma once

#include <windows.h>

#include "clockface/geometry.h"
#include "clockface/text.h"
#include "toolkit/win_event_hook.h"
#include "toolkit/window_ref.h"

namespace deskclock {

class ClockWindow;

class DesktopPlacement {
public:
    // `pos` is the settings' placement mode, read where it lies whenever the place is computed.
    DesktopPlacement(ClockWindow& window, const Text& pos) : window_(window), pos_(pos) {}
    DesktopPlacement(const DesktopPlacement&) = delete;
    DesktopPlacement& operator=(const DesktopPlacement&) = delete;

    // At start, inside the created handler: the place `pos` gives.
    void place();
    // At start: on the desktop (attachToDesktop), and from then on following "Show desktop"
    // as the desktop comes to the foreground.
    void attach();

    // Attaches the clock again if the shell has moved its icon view to another window, or
    // raised or lowered the view's holder without the clock. Cheap when nothing changed: run
    // on each tick, on a restarted shell's notice and on each change of the foreground window.
    // During a drag it waits for the drag's end.
    void followShell();
    // After a change of the screens: the configured place again, or, once the user has
    // dragged the clock, their place brought back inside the nearest screen. During a drag it
    // waits for the drag's end.
    void followScreen();
    // WM_DPICHANGED: laid out for `dpi` at the suggested place, then the screen rules. A
    // missing suggestion (a posted message can carry anything) is traced and ignored.
    void onDpiChanged(int dpi, const RECT* suggested);
    // The system's move loop (the user drags the rule) starts and ends. True at the end if
    // the drag moved the clock.
    void onDragStarted();
    bool onDragEnded();

private:
    // Whether to put the clock back over `between`, a window that lies over it between it
    // and the desktop: not once that window has come back after two times.
    bool reattachFor(tk::WindowRef between);

    ClockWindow& window_;
    const Text& pos_;
    bool moving_ = false;         // inside the system's move loop
    bool dragged_ = false;        // the user has moved the clock away from its configured place
    bool screenChanged_ = false;  // the screens changed during the drag
    Point moveStart_;
    tk::WindowRef neighbour_;  // the last window that came between the clock and the desktop
    int reattaches_ = 0;       // how often the clock was put back over it
    tk::WinEventHook foregroundHook_;
};

}  // namespace deskclock
