#include "toolkit/periodic_timer.h"

namespace tk {

namespace {
constexpr wchar_t kTimerClass[] = L"tk.PeriodicTimer";
}  // namespace

bool PeriodicTimer::create(HWND parent, const Bounds& bounds, std::string_view name) {
    registerClass(kTimerClass);
    return createWindow(0, kTimerClass, name, WS_CHILD, bounds, parent);
}

void PeriodicTimer::setPeriod(int milliseconds) {
    if (milliseconds < 0) milliseconds = 0;
    if (milliseconds == period_) return;
    period_ = milliseconds;
    if (running_) {
        KillTimer(handle(), kTimerId);
        running_ = false;
    }
    if (period_ > 0 && exists()) {
        running_ = SetTimer(handle(), kTimerId, static_cast<UINT>(period_), nullptr) != 0;
    }
}

LRESULT PeriodicTimer::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_TIMER:
            if (wParam == kTimerId && onPeriod_) onPeriod_();
            return 0;
        case WM_DESTROY:
            running_ = false;  // the system drops the window's timers with it
            return 0;
        default:
            return defaultHandling(message, wParam, lParam);
    }
}

}  // namespace tk
