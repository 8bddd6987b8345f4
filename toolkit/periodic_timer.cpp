#include "toolkit/periodic_timer.h"

#include <algorithm>
#include <utility>

#include "toolkit/trace.h"

namespace tk {

namespace {
constexpr wchar_t kTimerClass[] = L"tk.PeriodicTimer";
// Spelled out: MinGW's headers give them only for newer WINVER values.
constexpr DWORD kHighResolution = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr ULONG kNoCoalescing = 0xFFFFFFFF;    // TIMERV_NO_COALESCING
// How long after an armed event's due time the period's window timer stands in for it: more
// than a plain waitable timer's lateness (one timer interrupt, 15.6 ms) on a busy system, so
// that it never races a waitable timer that the message loop does wait on.
constexpr int kStandInAfterMs = 50;
// One text for the refusals of the arm, the stand-in and the return to the period, which the
// error number follows: clock.exe has a size budget.
constexpr wchar_t kSetTimerFailed[] = L"tk::PeriodicTimer: SetTimer failed";

void* lookUp(const wchar_t* module, const char* name) {
    const HMODULE loaded = GetModuleHandleW(module);
    return loaded ? reinterpret_cast<void*>(GetProcAddress(loaded, name)) : nullptr;
}

int wholeMilliseconds(std::chrono::microseconds delay) {
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(delay).count());
}
}  // namespace

TimerCalls TimerCalls::ofSystem() {
    return TimerCalls{
        .createWaitableTimerEx = reinterpret_cast<CreateWaitableTimerEx>(
            lookUp(L"kernel32.dll", "CreateWaitableTimerExW")),
        .setWaitableTimer = &::SetWaitableTimer,
        .setCoalescableTimer =
            reinterpret_cast<SetCoalescableTimer>(lookUp(L"user32.dll", "SetCoalescableTimer")),
    };
}

bool PeriodicTimer::create(HWND parent, const Bounds& bounds, std::string_view name) {
    registerClass(kTimerClass);
    if (!createWindow({.className = kTimerClass,
                       .title = name,
                       .style = WS_CHILD,
                       .exStyle = 0,
                       .bounds = bounds,
                       .parent = parent})) {
        return false;
    }
    makeOneShot();
    return true;
}

// The high-resolution flag is refused (ERROR_INVALID_PARAMETER) before Windows 10 1803; a
// synchronization timer (no manual reset), so that the loop's wait resets it.
void PeriodicTimer::makeOneShot() {
    if (!calls_.createWaitableTimerEx || !calls_.setWaitableTimer) return;
    HANDLE timer =
        calls_.createWaitableTimerEx(nullptr, nullptr, kHighResolution, TIMER_ALL_ACCESS);
    oneShot_ = OneShotTimer::highResolution;
    if (!timer) {
        timer = calls_.createWaitableTimerEx(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
        oneShot_ = OneShotTimer::waitable;
    }
    if (!timer) {
        oneShot_ = OneShotTimer::windowTimer;
        traceFailure(L"tk::PeriodicTimer: no waitable timer");
        return;
    }
    waitable_ = std::make_unique<KernelHandle>(timer);
    signal_ = std::make_unique<LoopSignal>(
        timer, [](void* self) { static_cast<PeriodicTimer*>(self)->onWaitableTimer(); }, this);
}

// One rule for a failed call: SetTimer with the id of a running timer replaces it, and when it
// fails the system keeps the timer as it was. So the state is left as it was too, and says
// what the system does; each failure leaves a trace. The armed event's window timer is killed
// at its first event, and the period's timer left at a stand-in's interval is throttled to the
// period (onPeriodTimer), so no refusal can leave a short interval raising events.
bool PeriodicTimer::setWindowTimer(UINT_PTR id, int milliseconds, const wchar_t* what) {
    // Without a window SetTimer would make a thread timer that no window receives.
    if (exists()) {
        const auto interval = static_cast<UINT>(milliseconds);
        // Not coalesced with other timers: the armed event is placed to the millisecond.
        const UINT_PTR made =
            id == kOnceId && calls_.setCoalescableTimer
                ? calls_.setCoalescableTimer(handle(), id, interval, nullptr, kNoCoalescing)
                : SetTimer(handle(), id, interval, nullptr);
        if (made != 0) return true;
    }
    traceFailure(what, exists() ? GetLastError() : ERROR_INVALID_WINDOW_HANDLE);
    return false;
}

void PeriodicTimer::setPeriod(int milliseconds) {
    if (milliseconds < 0) milliseconds = 0;
    if (milliseconds == period_) return;
    if (milliseconds == 0) {
        if (!KillTimer(handle(), kPeriodId)) traceFailure(L"tk::PeriodicTimer: KillTimer failed");
        period_ = 0;
        dropArmed();
        return;
    }
    if (!setWindowTimer(kPeriodId, milliseconds,
                        L"tk::PeriodicTimer: SetTimer failed; the period stays")) {
        return;
    }
    period_ = periodTimerMs_ = milliseconds;
    dropArmed();
}

// Relative due time, in 100 ns units: a relative time runs on the system's interrupt time,
// which a change of the system time does not move (the owner re-arms on such a change).
bool PeriodicTimer::armWaitable(std::chrono::microseconds delay) {
    LARGE_INTEGER due{};
    due.QuadPart = -delay.count() * 10;
    if (calls_.setWaitableTimer(waitable_->get(), &due, 0, nullptr, nullptr, FALSE)) return true;
    traceFailure(L"tk::PeriodicTimer: SetWaitableTimer failed");
    return false;
}

// The armed event goes on the waitable timer, which the message loop waits on. The system's
// modal loops (the move loop of a drag) wait for messages only, so the period's window timer
// is pushed to kStandInAfterMs after the due time: when it fires with the armed event still
// pending, the waitable timer was not waited on, and the timer raises the event itself and
// arms the next ones on a window timer too (onceTimerSet_), as precise as WM_TIMER is, until
// the waitable timer is taken in time again.
void PeriodicTimer::armOnce(std::chrono::microseconds delay) {
    if (!running()) return;
    const int ms = std::max(wholeMilliseconds(delay), 0);
    const bool onWaitable = waitable_ && armWaitable(delay);
    const bool onWindowTimer =
        (!waitable_ || missed_) && setWindowTimer(kOnceId, ms, kSetTimerFailed);
    if (!onWaitable && !onWindowTimer) return;  // the period goes on, or the earlier arm
    armed_ = true;
    onceTimerSet_ = onceTimerSet_ || onWindowTimer;
    dueMs_ = GetTickCount64() + static_cast<ULONGLONG>(ms);
    // If refused, the period's timer goes on where it was; an event of it before the due time
    // is then left out (onPeriodTimer).
    const int standIn = ms + kStandInAfterMs;
    if (setWindowTimer(kPeriodId, standIn, kSetTimerFailed)) {
        periodTimerMs_ = standIn;
    }
}

// Nothing armed is left to fire: the window timer is killed, the waitable one stopped and a
// signal it may have given unseen (in a modal loop) taken back, since setting it again does
// not reset a synchronization timer's signal under Wine.
void PeriodicTimer::dropArmed() {
    armed_ = false;
    if (onceTimerSet_) {
        KillTimer(handle(), kOnceId);
        onceTimerSet_ = false;
    }
    if (waitable_) {
        CancelWaitableTimer(waitable_->get());
        WaitForSingleObject(waitable_->get(), 0);
    }
}

// After the handler: back to the period, counted from this event, unless the handler armed
// the next event itself. If the system refuses, the period's timer goes on with the stand-in's
// interval, whose events onPeriodTimer holds to the period.
void PeriodicTimer::raiseArmed() {
    dropArmed();
    raise();
    if (!armed_ && running()) backToThePeriod();
}

void PeriodicTimer::raise() {
    lastEventMs_ = GetTickCount64();
    if (onEvent_) onEvent_();
}

bool PeriodicTimer::backToThePeriod() {
    if (!setWindowTimer(kPeriodId, period_, kSetTimerFailed)) {
        return false;
    }
    periodTimerMs_ = period_;
    return true;
}

void PeriodicTimer::onWaitableTimer() {
    if (!armed_) return;  // signalled before it was dropped
    missed_ = false;
    raiseArmed();
}

void PeriodicTimer::onPeriodTimer() {
    if (!armed_) {
        // The return to the period was refused, so the system's timer still runs with the
        // stand-in's interval, which may be short: asked again, and its events left out
        // until a period has passed since the last one. So no refusal makes the events come
        // faster than the period.
        if (periodTimerMs_ != period_) {
            backToThePeriod();  // counted from now, if granted
            if (GetTickCount64() - lastEventMs_ < static_cast<ULONGLONG>(period_)) return;
        }
        raise();
        return;
    }
    // The armed event is still to come: the period's timer could not be pushed past it.
    if (GetTickCount64() < dueMs_) return;
    missed_ = waitable_ != nullptr;
    raiseArmed();
}

LRESULT PeriodicTimer::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_TIMER:
            if (wParam == kPeriodId) {
                onPeriodTimer();
            } else if (wParam == kOnceId) {
                KillTimer(handle(), kOnceId);  // a one-off
                onceTimerSet_ = false;
                if (armed_) raiseArmed();
            }
            return 0;
        case WM_DESTROY:
            period_ = 0;  // the system drops the window's timers with it
            onceTimerSet_ = false;
            dropArmed();
            return 0;
        default:
            return defaultHandling(message, wParam, lParam);
    }
}

}  // namespace tk
