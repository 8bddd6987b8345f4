#include "app/clock_app_win.h"

#include "clockface/desktop_win.h"
#include "settings/settings_win.h"

namespace deskclock {

namespace {
constexpr int kTickPeriodMs = 1000;
constexpr COLORREF kSeparatorColor = RGB(255, 255, 255);

// Releases a text held for the whole run.
void release(Text& text) { Text().swap(text); }
}  // namespace

int ClockApp::run() {
    exitHook_ = [this] { releaseCachedTexts(); };
    if (!window_.create([this] { onClockWindowCreated(); })) return 1;
    int code = 0;
    if (window_.form.exists()) code = window_.form.runMessageLoop();
    exitHook_();
    return code;
}

// The order matters: the first tick runs before the window is first painted, and the colour
// key is set only once the background is the see-through colour.
void ClockApp::onClockWindowCreated() {
    loadSettings(settings_);
    applyPlacement(window_.form, settings_.pos);
    attachToDesktop(window_.handle());
    window_.tick().onTick();
    window_.tickTimer.setPeriod(kTickPeriodMs);
    window_.form.setBackgroundColor(kSeeThroughColor);
    setWindowTransparency(window_.handle(), kSeeThroughColor, 0, LWA_COLORKEY);
    window_.timeLabel.setTextColor(toColorRef(settings_.timeColor));
    window_.weekdayLabel.setTextColor(toColorRef(settings_.weekColor));
    window_.dateLabel.setTextColor(toColorRef(settings_.yearColor));
    window_.lunarLabel.setTextColor(toColorRef(settings_.lunarColor));
    window_.separatorLine.setBackgroundColor(kSeparatorColor);
}

void ClockApp::releaseCachedTexts() {
    ClockTextCache& cache = window_.tick().cache();
    release(cache.lastWeekdayText);
    release(cache.lastDateText);
    release(cache.lastLunarText);
    release(settings_.configPath);
    release(settings_.pos);
}

}  // namespace deskclock
