// A periodic timer on a hidden child window of its own (SetTimer/KillTimer/WM_TIMER), whose
// next event can be armed once, precisely, on a waitable timer of the message loop.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

#include "toolkit/handles.h"
#include "toolkit/message_loop.h"
#include "toolkit/window.h"

namespace tk {

// What times an event armed once, best first; the timer takes the best one the system has.
enum class OneShotTimer {
    // A waitable timer made with CREATE_WAITABLE_TIMER_HIGH_RESOLUTION (Windows 10 1803 on):
    // wakes within about a millisecond without raising the system's timer resolution.
    highResolution,
    // A plain waitable timer: due at the system's next timer interrupt (15.6 ms apart by
    // default), but never coalesced with other timers as WM_TIMER may be.
    waitable,
    // No waitable timer: a window timer, SetCoalescableTimer with TIMERV_NO_COALESCING where
    // it exists (Windows 8 on), else SetTimer.
    windowTimer,
};

// The calls the timer looks up at run time, since the program also runs on systems without
// them. Tests pass stand-ins to force each fallback, or a refusal.
struct TimerCalls {
    using CreateWaitableTimerEx = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, LPCWSTR, DWORD, DWORD);
    using SetWaitableTimer = BOOL(WINAPI*)(HANDLE, const LARGE_INTEGER*, LONG, PTIMERAPCROUTINE,
                                           LPVOID, BOOL);
    using SetCoalescableTimer = UINT_PTR(WINAPI*)(HWND, UINT_PTR, UINT, TIMERPROC, ULONG);

    CreateWaitableTimerEx createWaitableTimerEx = nullptr;  // kernel32, Vista on
    SetWaitableTimer setWaitableTimer = nullptr;            // kernel32
    SetCoalescableTimer setCoalescableTimer = nullptr;      // user32, Windows 8 on

    // The system's, each null where the system lacks it.
    static TimerCalls ofSystem();
};

class PeriodicTimer final : public Window {
public:
    explicit PeriodicTimer(std::function<void()> onEvent, TimerCalls calls = TimerCalls::ofSystem())
        : onEvent_(std::move(onEvent)), calls_(calls) {}

    // Never visible; created stopped (period 0). Also makes the waitable timer that events
    // armed once go on, if the system has one (oneShot()).
    bool create(HWND parent, const Bounds& bounds, std::string_view name);

    // A negative period counts as 0. The current period changes nothing (a running timer is
    // not restarted); another one starts the timer afresh so that its first event falls one
    // full period later (an event armed once is dropped); 0 stops it.
    void setPeriod(int milliseconds);
    // The period the timer runs with; 0 while stopped. Always what the system's timer does:
    // a failed SetTimer changes neither (see periodic_timer.cpp).
    int period() const { return period_; }
    bool running() const { return period_ > 0; }

    // Arms the next event of a running timer once, `delay` from now (at once if not
    // positive; a window timer rounds up to whole milliseconds, 10 at least); the events after it
    // come one period apart again, unless one of them arms the next once more. A stopped timer
    // stays stopped.
    //
    // Why an arm and not a period of the remainder: setPeriod keeps its rules (the same
    // period again does not restart the timer, so a remainder that happens to repeat would
    // never be re-armed), and the period stays the safety net. The armed event goes on a
    // waitable timer that the message loop waits on (tk::LoopSignal), where the system has
    // one; the system's modal loops (a drag) do not wait on it, so the window timer stands
    // in there: see periodic_timer.cpp.
    //
    // A refused arm changes nothing: the period goes on, traced. Whatever the system refuses,
    // the events never come faster than the period unless an arm succeeds.
    void armOnce(std::chrono::microseconds delay);

    OneShotTimer oneShot() const { return oneShot_; }

private:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void makeOneShot();
    // SetTimer with `id`; false (traced with `what`) if the system refused.
    bool setWindowTimer(UINT_PTR id, int milliseconds, const wchar_t* what);
    bool armWaitable(std::chrono::microseconds delay);
    void dropArmed();
    // The event armed once, from whichever timer came first.
    void raiseArmed();
    void raise();
    // Sets the period's timer to the period, counted from now; false (traced) if refused.
    bool backToThePeriod();
    void onPeriodTimer();
    void onWaitableTimer();

    static constexpr UINT_PTR kPeriodId = 1;
    static constexpr UINT_PTR kOnceId = 2;

    std::function<void()> onEvent_;
    TimerCalls calls_;
    OneShotTimer oneShot_ = OneShotTimer::windowTimer;
    std::unique_ptr<KernelHandle> waitable_;
    std::unique_ptr<LoopSignal> signal_;  // after waitable_: unregistered before it closes
    int period_ = 0;
    // An event armed once is pending, due at dueMs_ (GetTickCount64: to the system's timer
    // tick, which is all these two times are compared to).
    bool armed_ = false;
    ULONGLONG dueMs_ = 0;
    // The armed event is also on the window timer kOnceId: no waitable timer, or the last
    // armed event was not taken from the waitable one in time (a modal loop).
    bool onceTimerSet_ = false;
    bool missed_ = false;
    // The interval the system's timer kPeriodId runs with: the period, or, while an event is
    // armed, the stand-in's (and after that as long as the return to the period is refused).
    int periodTimerMs_ = 0;
    ULONGLONG lastEventMs_ = 0;
};

}  // namespace tk
