#include "app/clock_app_win.h"

#include "app/single_instance_win.h"
#include "clockface/desktop_win.h"
#include "settings/settings_win.h"
#include "toolkit/trace.h"

namespace deskclock {

namespace {
constexpr int kTickPeriodMs = 1000;
// How far after the start of a second the tick is placed. Small, so the new second shows at
// once; not 0, so the timer never fires on the boundary itself and reads the old second.
constexpr int kTickMarginMs = 2;
// WM_DPICHANGED, Windows 8.1 on; spelled out so the build does not depend on WINVER.
constexpr UINT kDpiChanged = 0x02E0;

// Releases a text held for the whole run.
void release(Text& text) { Text().swap(text); }
}  // namespace

bool ClockApp::start() {
    exitHook_ = [this] { releaseCachedTexts(); };
    window_.setMessageObserver([this](UINT message, WPARAM wParam, LPARAM lParam) {
        onSystemNotice(message, wParam, lParam);
    });
    return window_.create([this] { onClockWindowCreated(); });
}

int ClockApp::run() {
    // A clock already running from this folder closes first; this one then reads config.ini.
    const SingleInstance instance(programFolder());
    if (!start()) return 1;
    if (window_.exists()) instance.markWindow(window_.handle());
    int code = 0;
    if (window_.exists()) code = window_.runMessageLoop();
    exitHook_();
    return code;
}

// The order matters: the first tick runs before the window is first painted, and the colour
// key is set only once the background is the see-through colour.
void ClockApp::onClockWindowCreated() {
    loadSettings(settings_);
    window_.place(settings_.pos);
    window_.attachToDesktop();
    const DateTime shown = window_.tick();
    window_.startTick(kTickPeriodMs, [this] { tickOnTheSecond(); });
    placeNextTick(shown);
    // Background 808080, its colour key, the time, weekday, date and lunar colours, the rule.
    window_.applyColours(FaceColours{settings_.timeColor, settings_.weekColor, settings_.yearColor,
                                     settings_.lunarColor});
    configured_ = true;
}

// A restarted shell (after a crash or an update) has a new icon view: the old owner is gone
// and the clock was left unowned, off the desktop layer, so it attaches again; place, texts
// and timer stay as they are. The time is shown afresh at once when the system time, the
// time zone or its daylight-saving rules change, and after resume from sleep, rather than
// up to a second later or, for a zone change, in the old zone until the next start.
void ClockApp::onSystemNotice(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!configured_) return;  // the created handler has not run yet
    if (message == taskbarCreated_ && taskbarCreated_ != 0) {
        window_.attachToDesktop();
    } else if (message == WM_TIMECHANGE) {
        onTimeChanged();
    } else if (message == WM_SETTINGCHANGE) {
        if (wParam == SPI_SETWORKAREA) followScreen();
        onTimeChanged();  // the zone is among the settings that may have changed
    } else if (message == WM_DISPLAYCHANGE) {
        followScreen();
    } else if (message == kDpiChanged) {
        onDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
    } else if (message == WM_ENTERSIZEMOVE) {
        moving_ = true;
        moveStart_ = windowPlace();
    } else if (message == WM_EXITSIZEMOVE) {
        moving_ = false;
        if (windowPlace() != moveStart_) dragged_ = true;
    } else if (message == WM_POWERBROADCAST &&
               (wParam == PBT_APMRESUMEAUTOMATIC || wParam == PBT_APMRESUMESUSPEND)) {
        onTimeChanged();
    }
}

// Dragged onto a monitor of another scale, or its monitor's scale changed: the system
// suggests a place; the size is the layout's own at the new dpi, which may differ from the
// suggestion's by a rounding pixel. Outside a drag the screen rules apply again.
void ClockApp::onDpiChanged(int dpi, const RECT& suggested) {
    window_.layOut(dpi, Point{suggested.left, suggested.top});
    if (!moving_) followScreen();
}

// The place is computed for the screen as it was: after a change of resolution, an unplugged
// monitor or a moved taskbar, a clock at pos=2 could lie off the screen, out of reach of the
// mouse. An undragged clock takes its configured place on the new screen; a dragged one keeps
// the user's place, moved only as far as it takes to lie wholly on its nearest monitor.
// A change of scale comes as WM_DPICHANGED of its own, so the dpi stays as it is here.
void ClockApp::followScreen() {
    const HWND handle = window_.handle();
    const Point now = windowPlace();
    Point place = configuredPlace(settings_.pos, window_.size(), window_.dpi());
    if (dragged_) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (!GetMonitorInfoW(MonitorFromWindow(handle, MONITOR_DEFAULTTONEAREST), &monitor)) {
            tk::trace(L"deskclock: no monitor information; the clock stays where it is");
            return;
        }
        const RECT& r = monitor.rcMonitor;
        place = placeInside(now, window_.size(), Rect{r.left, r.top, r.right, r.bottom});
    }
    if (place != now) {
        SetWindowPos(handle, nullptr, place.x, place.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

Point ClockApp::windowPlace() const {
    RECT r{};
    GetWindowRect(window_.handle(), &r);
    return Point{r.left, r.top};
}

// The system converts the time by its current zone on every reading, so there is no cached
// zone to refresh: the tick shows the new time, and the next one goes on the new second.
void ClockApp::onTimeChanged() { tickOnTheSecond(); }

// Every tick places the next one by the clock's own reading of the second it showed.
// A timer that counts periods drifts against the wall clock: Windows rounds the period to its
// timer tick, and the phase set by the moment of start would stay wherever it fell, showing the
// time up to a second late and, where it crosses a boundary, a second twice or not at all.
// Placed afresh each time, the tick stays within the timer's granularity after the boundary
// (under 20 ms on Windows' default 15.6 ms tick; a few ms under Wine), also after start, a
// change of the system time, or resume.
void ClockApp::tickOnTheSecond() { placeNextTick(window_.tick()); }

// From the shown second and a reading taken now: the labels' repaint lies between the two.
void ClockApp::placeNextTick(const DateTime& shown) {
    window_.armNextTick(millisecondsToNextTick(shown, clock_.now(), kTickMarginMs));
}

void ClockApp::releaseCachedTexts() {
    window_.releaseCachedTexts();
    release(settings_.configPath);
    release(settings_.pos);
}

}  // namespace deskclock
