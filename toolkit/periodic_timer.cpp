#include "toolkit/periodic_timer.h"

#include <utility>

#include "toolkit/trace.h"

namespace tk {

namespace {
constexpr wchar_t kTimerClass[] = L"tk.PeriodicTimer";
}  // namespace

bool PeriodicTimer::create(HWND parent, const Bounds& bounds, std::string_view name) {
    registerClass(kTimerClass);
    return createWindow({.className = kTimerClass,
                         .title = name,
                         .style = WS_CHILD,
                         .exStyle = 0,
                         .bounds = bounds,
                         .parent = parent});
}

void PeriodicTimer::setPeriod(int milliseconds) {
    if (milliseconds < 0) milliseconds = 0;
    if (milliseconds == period_) return;
    period_ = milliseconds;
    if (running_) {
        if (!KillTimer(handle(), kTimerId)) traceFailure(L"tk::PeriodicTimer: KillTimer failed");
        running_ = false;
    }
    placed_ = false;
    if (period_ > 0 && exists()) {
        running_ = SetTimer(handle(), kTimerId, static_cast<UINT>(period_), nullptr) != 0;
        if (!running_) traceFailure(L"tk::PeriodicTimer: SetTimer failed; no events");
    }
}

// SetTimer with the id of a running timer replaces it: its count starts afresh with the new
// interval. Windows rounds the interval up to USER_TIMER_MINIMUM (10 ms) and fires on the
// first timer tick (15.6 ms by default) at or after it is due.
void PeriodicTimer::placeNextEvent(int milliseconds) {
    if (!running_) return;
    if (milliseconds < 1) milliseconds = 1;
    if (SetTimer(handle(), kTimerId, static_cast<UINT>(milliseconds), nullptr) == 0) {
        // The timer keeps its last interval; the events still come, just not placed.
        traceFailure(L"tk::PeriodicTimer: SetTimer failed; next event not placed");
        return;
    }
    placed_ = true;
}

LRESULT PeriodicTimer::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_TIMER: {
            if (wParam != kTimerId) return 0;
            const bool wasPlaced = std::exchange(placed_, false);
            if (onPeriod_) onPeriod_();
            // A placed event is a one-off: back to the period, unless the handler placed the
            // next one (then one SetTimer per event, not two).
            if (wasPlaced && !placed_ && running_) {
                running_ = SetTimer(handle(), kTimerId, static_cast<UINT>(period_), nullptr) != 0;
                if (!running_) traceFailure(L"tk::PeriodicTimer: SetTimer failed; stopped");
            }
            return 0;
        }
        case WM_DESTROY:
            running_ = false;  // the system drops the window's timers with it
            return 0;
        default:
            return defaultHandling(message, wParam, lParam);
    }
}

}  // namespace tk
