// A periodic timer on a hidden child window of its own (SetTimer/KillTimer/WM_TIMER).
#pragma once

#include <functional>
#include <string_view>

#include "toolkit/window.h"

namespace tk {

class PeriodicTimer final : public Window {
public:
    explicit PeriodicTimer(std::function<void()> onEvent) : onEvent_(std::move(onEvent)) {}

    // Never visible; created stopped (period 0).
    bool create(HWND parent, const Bounds& bounds, std::string_view name);

    // A negative period counts as 0. The current period changes nothing (a running timer is
    // not restarted); another one starts the timer afresh so that its first event falls one
    // full period later; 0 stops it.
    void setPeriod(int milliseconds);
    // The period the timer runs with; 0 while stopped. Always what the system's timer does:
    // a failed SetTimer changes neither (see periodic_timer.cpp).
    int period() const { return period_; }
    bool running() const { return period_ > 0; }

    // Arms the next event of a running timer once, `milliseconds` from now (at least 1); the
    // events after it come one period apart again, unless one of them arms the next once
    // more. A stopped timer stays stopped.
    //
    // Why this and not a period of the remainder, or a waitable timer: setPeriod keeps its
    // rules (the same period again does not restart the timer, so a remainder that happens
    // to repeat would never be re-armed), and the period stays the safety net: if a handler
    // does not arm the next event, the events still come every period. A waitable timer would
    // need a loop of its own around MsgWaitForMultipleObjects for no gain, since both are as
    // exact as the system's timer tick.
    void armOnce(int milliseconds);

private:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // SetTimer with the timer's id; false (traced with `what`) if the system refused.
    bool setSystemTimer(int milliseconds, const wchar_t* what);

    static constexpr UINT_PTR kTimerId = 1;
    std::function<void()> onEvent_;
    int period_ = 0;
    // The system's timer runs with an interval armed once, not the period, until its event.
    bool armedOnce_ = false;
};

}  // namespace tk
