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

// One rule for a failed call: SetTimer with the id of a running timer replaces it, and when it
// fails the system keeps the timer as it was. So the state is left as it was too, and says
// what the system does: a running timer goes on with its period (or with an interval armed
// once, after which the period is asked for again), a stopped one stays stopped. Each failure
// leaves a trace.
bool PeriodicTimer::setSystemTimer(int milliseconds, const wchar_t* what) {
    // Without a window SetTimer would make a thread timer that no window receives.
    if (exists() && SetTimer(handle(), kTimerId, static_cast<UINT>(milliseconds), nullptr) != 0)
        return true;
    traceFailure(what, exists() ? GetLastError() : ERROR_INVALID_WINDOW_HANDLE);
    return false;
}

void PeriodicTimer::setPeriod(int milliseconds) {
    if (milliseconds < 0) milliseconds = 0;
    if (milliseconds == period_) return;
    if (milliseconds == 0) {
        if (!KillTimer(handle(), kTimerId)) traceFailure(L"tk::PeriodicTimer: KillTimer failed");
        period_ = 0;
        armedOnce_ = false;
        return;
    }
    if (!setSystemTimer(milliseconds, L"tk::PeriodicTimer: SetTimer failed; the period stays"))
        return;
    period_ = milliseconds;
    armedOnce_ = false;
}

// Windows rounds the interval up to USER_TIMER_MINIMUM (10 ms) and fires on the first timer
// interrupt (15.6 ms apart by default) at or after it is due; it can fire up to one interrupt
// early, since the due time is counted from the last interrupt.
void PeriodicTimer::armOnce(int milliseconds) {
    if (!running()) return;
    if (milliseconds < 1) milliseconds = 1;
    if (setSystemTimer(milliseconds, L"tk::PeriodicTimer: SetTimer failed; next event not armed"))
        armedOnce_ = true;
}

LRESULT PeriodicTimer::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_TIMER: {
            if (wParam != kTimerId) return 0;
            const bool wasArmedOnce = std::exchange(armedOnce_, false);
            if (onEvent_) onEvent_();
            // An interval armed once is a one-off: back to the period, unless the handler
            // armed the next event itself (then one SetTimer per event, not two). If the
            // system refuses, the armed interval goes on and the period is asked for again
            // after its next event.
            if (wasArmedOnce && !armedOnce_ && running()) {
                armedOnce_ = !setSystemTimer(
                    period_, L"tk::PeriodicTimer: SetTimer failed; back to the period later");
            }
            return 0;
        }
        case WM_DESTROY:
            period_ = 0;  // the system drops the window's timers with it
            armedOnce_ = false;
            return 0;
        default:
            return defaultHandling(message, wParam, lParam);
    }
}

}  // namespace tk
