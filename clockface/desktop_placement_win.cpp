#include "clockface/desktop_placement_win.h"

#include <optional>
#include <utility>

#include "clockface/clock_window_win.h"
#include "clockface/desktop_win.h"
#include "toolkit/trace.h"

namespace deskclock {

void DesktopPlacement::place() { window_.moveToPlacement(pos_); }

// The shell moves its icon view while the clock runs (a wallpaper program's 0x052C, a
// slideshow, "Show desktop" on Windows 7 to 11 23H2, WorkerWs made again after sleep, a shell
// that restarted and built its windows late), and "Show desktop" raises and lowers the view's
// holder. Two ways of noticing, for two speeds:
// - the foreground hook: "Show desktop" makes the holder the foreground window, and ending it
//   activates another window, so the clock follows within milliseconds, not up to a second
//   behind the desktop. Nothing of the shell is polled for it.
// - every tick (followShell): the moves that change no foreground window (0x052C, a slideshow,
//   WorkerWs made again, resume, unlock) are followed within one tick. The check is a few
//   window queries, so the steady tick's cost is unchanged within noise (docs/benchmarks.md).
// Nothing is ever sent to the shell: 0x052C and the like change the desktop for every program.
void DesktopPlacement::attach() {
    window_.attachToDesktop();
    if (!foregroundHook_.hooked() &&
        !foregroundHook_.hook(EVENT_SYSTEM_FOREGROUND, [this](HWND) { followShell(); })) {
        tk::trace(L"deskclock: \"Show desktop\" is followed at the next tick only");
    }
}

void DesktopPlacement::followShell() {
    if (moving_) return;            // onDragEnded follows
    if (!window_.exists()) return;  // closed: the foreground hook may still be heard
    const tk::WindowRef clock = window_.handle();
    const tk::WindowRef holder = findIconViewHolder();
    if (!holder) return;  // no shell, or not built yet: a later tick or notice attaches
    if (clock.owner() == holder) {
        tk::WindowRef between;
        if (liesOnItsOwner(clock, &between)) return;
        if (between && !reattachFor(between)) return;
    }
    window_.attachToDesktop();
}

// A window that comes between the clock and the desktop again after the clock was put back
// over it twice keeps itself there: another program's widget on the desktop, which would
// swap places with the clock on every tick. It is left there; the shell's own windows come
// back once, not every second.
bool DesktopPlacement::reattachFor(tk::WindowRef between) {
    constexpr int kReattachesForOneWindow = 2;
    if (between != neighbour_) {
        neighbour_ = between;
        reattaches_ = 0;
    }
    if (reattaches_ < kReattachesForOneWindow) {
        ++reattaches_;
        return true;
    }
    if (reattaches_ == kReattachesForOneWindow) {
        tk::trace(L"deskclock: a window keeps coming under the clock; left there");
        ++reattaches_;  // traced once
    }
    return false;
}

// The place is computed for the screen as it was: after a change of resolution, an unplugged
// monitor or a moved taskbar, a clock at pos=2 could lie off the screen, out of reach of the
// mouse. An undragged clock takes its configured place on the new screen; a dragged one keeps
// the user's place, moved only as far as it takes to lie wholly on its nearest monitor.
// A change of scale comes as WM_DPICHANGED of its own, so the dpi stays as it is here.
void DesktopPlacement::followScreen() {
    if (moving_) {
        screenChanged_ = true;  // not from under the cursor: once the drag ends
        return;
    }
    const Point now = window_.topLeft();
    Point place = configuredPlace(pos_, window_.size(), window_.dpi());
    if (dragged_) {
        const std::optional<Rect> monitor = nearestMonitorArea(window_.handle());
        if (!monitor) return;
        place = placeInside(now, window_.size(), *monitor);
    }
    if (place != now) window_.moveTo(place);
}

// Dragged onto a monitor of another scale, or its monitor's scale changed: the system
// suggests a place; the size is the layout's own at the new dpi, which may differ from the
// suggestion's by a rounding pixel.
void DesktopPlacement::onDpiChanged(int dpi, const RECT* suggested) {
    if (!suggested) {
        tk::trace(L"deskclock: WM_DPICHANGED without a suggested rectangle; ignored");
        return;
    }
    window_.layOut(dpi, Point{suggested->left, suggested->top});
    followScreen();
}

void DesktopPlacement::onDragStarted() {
    moving_ = true;
    moveStart_ = window_.topLeft();
}

bool DesktopPlacement::onDragEnded() {
    moving_ = false;
    const bool moved = window_.topLeft() != moveStart_;
    if (moved) dragged_ = true;
    if (std::exchange(screenChanged_, false)) followScreen();
    followShell();
    return moved;
}

}  // namespace deskclock
