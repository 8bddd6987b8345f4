#include "app/clock_app_win.h"

#include "app/single_instance_win.h"
#include "clockface/desktop_win.h"
#include "settings/config_writer_win.h"
#include "settings/settings_win.h"
#include "toolkit/trace.h"

namespace deskclock {

namespace {
constexpr int kTickPeriodMs = 1000;
constexpr Color kRuleColour = 0xFFFFFF;  // white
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
    // The system only sends WM_DPICHANGED; without the filter a posted one with any lParam
    // would be read as a rectangle. Without it (refused, traced) a null lParam is still safe.
    postedDpiChanges_.drop(kDpiChanged,
                           L"deskclock: a WM_DPICHANGED posted by another program; dropped");
    window_.setMessageObserver([this](UINT message, WPARAM wParam, LPARAM lParam) {
        onSystemNotice(message, wParam, lParam);
    });
    return window_.create([this] { onClockWindowCreated(); });
}

int ClockApp::run() {
    const SingleInstance instance(programFolder());
    instance_ = &instance;
    if (!start()) return 1;
    // The whole face before any wait for a clock that is slow to go: the labels would
    // otherwise be painted only once the message loop runs, and the rule stand alone.
    if (window_.exists()) {
        RedrawWindow(window_.handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    // A clock already running from this folder closes once this one is on the screen, so the
    // user is never left without one. If one started after this one, or one that does not
    // close cannot be ended, this one goes instead.
    if (window_.exists() && !instance.takeOver(window_.handle())) {
        DestroyWindow(window_.handle());
    }
    instance_ = nullptr;
    int code = 0;
    if (window_.exists()) code = window_.runMessageLoop();
    exitHook_();
    return code;
}

// The order matters: the first tick runs before the window is first painted, and the colour
// key is set only once the background is the see-through colour.
void ClockApp::onClockWindowCreated() {
    loadSettings(settings_);
    face_.setTypeface(settings_.font);
    face_.setScale(settings_.scale);
    face_.place();
    face_.attach();
    const DateTime shown = face_.tick();
    face_.startTick(kTickPeriodMs, [this] { tickOnTheSecond(); });
    placeNextTick(shown);
    face_.setBackground(kSeeThroughColor);
    face_.setColourKey(kSeeThroughColor);
    face_.setTextColours(FaceColours{settings_.timeColor, settings_.weekColor, settings_.yearColor,
                                     settings_.lunarColor});
    face_.setRuleColour(kRuleColour);
    configured_ = true;
    // Last, as the window is about to be shown: a clock of the folder started after this one
    // stays, and this one is closed unseen (the toolkit does not show a destroyed window).
    if (instance_ && !instance_->claim(window_.handle())) DestroyWindow(window_.handle());
}

// Where the clock goes follows the shell (a restarted shell's notice), the screens and the
// user's drags (placement_). The time is shown afresh at once when the system time, the time
// zone or its daylight-saving rules change, and after resume from sleep, rather than up to a
// second later or, for a zone change, in the old zone until the next start.
void ClockApp::onSystemNotice(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) return SingleInstance::unmark(window_.handle());
    if (!configured_) return;  // the created handler has not run yet
    if (message == taskbarCreated_ && taskbarCreated_ != 0) return placement_.followShell();
    switch (message) {
        case WM_TIMECHANGE:
            return onTimeChanged();
        case WM_SETTINGCHANGE:
            return onSettingChange(wParam);
        case WM_DISPLAYCHANGE:
            return placement_.followScreen();
        case kDpiChanged:
            return placement_.onDpiChanged(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
        case WM_ENTERSIZEMOVE:
            return placement_.onDragStarted();
        case WM_EXITSIZEMOVE:
            return onDragEnded();
        case WM_POWERBROADCAST:
            return onPowerBroadcast(wParam);
        default:
            return;
    }
}

// The zone is among the settings that may have changed; a moved taskbar changes the work area.
void ClockApp::onSettingChange(WPARAM what) {
    if (what == SPI_SETWORKAREA) placement_.followScreen();
    onTimeChanged();
}

// Written when the drag ends, not while it moves: one write per drag. A failure is traced by
// the writer and the clock stays where the user put it for this run.
void ClockApp::onDragEnded() {
    if (!placement_.onDragEnded() || !settings_.remember) return;
    writeConfigValue(configFileForWriting(), "pos", ownPlaceText(window_.topLeft()));
}

void ClockApp::onPowerBroadcast(WPARAM event) {
    if (event == PBT_APMRESUMEAUTOMATIC || event == PBT_APMRESUMESUSPEND) onTimeChanged();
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
void ClockApp::tickOnTheSecond() {
    placeNextTick(face_.tick());
    placement_.followShell();  // the shell's moves, at most one tick late
}

// From the shown second and a reading taken now: the labels' repaint lies between the two.
void ClockApp::placeNextTick(const DateTime& shown) {
    face_.armNextTick(millisecondsToNextTick(shown, clock_.now(), kTickMarginMs));
}

void ClockApp::releaseCachedTexts() {
    window_.releaseCachedTexts();
    release(settings_.configPath);
    release(settings_.pos);
}

}  // namespace deskclock
