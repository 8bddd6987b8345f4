#include "clockface/desktop_win.h"

#include "clockface/placement.h"
#include "toolkit/trace.h"

namespace deskclock {

namespace {
Size primaryScreenSize() {
    return Size{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// A place of one's own is kept wholly on the monitor nearest to it (MonitorFromRect), so a
// place written on a machine with another monitor, or before one was unplugged, still shows
// the clock. The modes "1" to "5" stand on the primary screen.
Point placeFor(std::string_view pos, Point start, Size window, int dpi) {
    if (const std::optional<Point> own = ownPlace(pos)) {
        const Rect asked = rectAt(own->x, own->y, window.width, window.height);
        const RECT r{asked.left, asked.top, asked.right, asked.bottom};
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (!GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &monitor)) {
            tk::trace(L"deskclock: no monitor information; pos=X,Y is taken as it is");
            return *own;
        }
        const RECT& m = monitor.rcMonitor;
        return placeInside(*own, window, Rect{m.left, m.top, m.right, m.bottom});
    }
    return placementFor(pos, start, primaryScreenSize(), window, dpi);
}
}  // namespace

void applyPlacement(tk::Form& form, std::string_view pos, int dpi) {
    RECT r{};
    GetWindowRect(form.handle(), &r);
    const Size window{form.width(), form.height()};
    const Point start{r.left, r.top};
    const Point place = placeFor(pos, start, window, dpi);
    if (place.y != start.y) form.setTop(place.y);
    if (place.x != start.x) form.setLeft(place.x);
}

Point configuredPlace(std::string_view pos, Size window, int dpi) {
    return placeFor(pos, centredStartPlace(primaryScreenSize(), window), window, dpi);
}

// The shell's desktop is a top-level "Progman" window whose child "SHELLDLL_DefView" is the
// icon view. When wallpaper animation or a slideshow is on, the shell moves the icon view into
// one of its top-level "WorkerW" windows instead; the first visible one holds it. Only that
// one is looked at: the hidden "WorkerW" windows are the shell's spares.
tk::WindowRef findDefViewInWorkerW() {
    const tk::WindowRef desktop = tk::WindowRef::desktop();
    if (!desktop) return {};
    tk::WindowRef worker;
    do {
        worker = desktop.findChild(L"WorkerW", worker);
        if (!worker) return {};
    } while (!worker.visible());
    return worker.findChild(L"SHELLDLL_DefView");
}

tk::WindowRef findIconView() {
    tk::WindowRef view;
    if (const tk::WindowRef progman = tk::WindowRef::desktop().findChild(L"Progman")) {
        view = progman.findChild(L"SHELLDLL_DefView");
    }
    return view ? view : findDefViewInWorkerW();
}

tk::WindowRef findIconViewHolder() {
    const tk::WindowRef view = findIconView();
    return view ? view.root() : tk::WindowRef();
}

// Owned by the window that holds the icon view, the clock stays with the desktop layer: the
// system keeps an owned window above its owner, the shell keeps its desktop below every
// ordinary window, and when "Show desktop" raises the holder above all windows, the clock
// rises with it. The owner is the top-level holder, not the icon view itself: only top-level
// windows can own (CreateWindowEx replaces a child owner by its top-level window, but nothing
// says SetWindowLongPtr does, and Wine keeps the child, under which the clock lies below the
// desktop). Without an icon view (no shell, or one that has not built its windows yet) the
// clock stays an ordinary top-level window until it finds one.
bool attachToDesktop(tk::WindowRef window) {
    const tk::WindowRef holder = findIconViewHolder();
    if (!holder) {
        tk::trace(
            L"deskclock: no desktop icon view (under Progman or a visible WorkerW); "
            L"the clock is not attached to the desktop");
        return false;
    }
    window.setOwner(holder);
    if (!window.placeAtBottom(SWP_SHOWWINDOW)) {
        tk::traceFailure(L"deskclock: the clock could not be put at the bottom of the desktop");
    }
    return true;
}

// Only a window over the clock's own rectangle hides it: another program's desktop widget
// beside it, kept just above the desktop as the clock is, is no reason to move.
bool liesOnItsOwner(tk::WindowRef window, tk::WindowRef* between) {
    if (between) *between = {};
    const tk::WindowRef owner = window.owner();
    if (!owner) return false;
    RECT own{};
    GetWindowRect(window.handle(), &own);
    for (tk::WindowRef next = window.below(); next; next = next.below()) {
        if (next == owner) return true;
        if (!next.visible() || next.owner() == owner || next.owner() == window) continue;
        RECT other{}, common{};
        GetWindowRect(next.handle(), &other);
        if (!IntersectRect(&common, &own, &other)) continue;
        if (between) *between = next;
        return false;
    }
    return false;
}

std::optional<Rect> nearestMonitorArea(tk::WindowRef window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(window.handle(), MONITOR_DEFAULTTONEAREST), &monitor)) {
        tk::trace(L"deskclock: no monitor information; the clock stays where it is");
        return std::nullopt;
    }
    const RECT& r = monitor.rcMonitor;
    return Rect{r.left, r.top, r.right, r.bottom};
}

bool setWindowTransparency(std::optional<tk::WindowRef> window, COLORREF key,
                           std::optional<BYTE> opacity, std::optional<DWORD> flags) {
    const tk::WindowRef target = window ? *window : tk::WindowRef(GetActiveWindow());
    target.setExStyle(target.exStyle() | WS_EX_LAYERED);
    if (!SetLayeredWindowAttributes(target.handle(), key, opacity.value_or(kDefaultOpacity),
                                    flags.value_or(LWA_ALPHA))) {
        tk::traceFailure(L"deskclock: SetLayeredWindowAttributes failed; no see-through colour");
        return false;
    }
    return true;
}

}  // namespace deskclock
