// A periodic timer on a hidden child window of its own (SetTimer/KillTimer/WM_TIMER).
#pragma once

#include <functional>
#include <string_view>

#include "toolkit/window.h"

namespace tk {

class PeriodicTimer final : public Window {
public:
    explicit PeriodicTimer(std::function<void()> onPeriod) : onPeriod_(std::move(onPeriod)) {}

    // Never visible; created stopped (period 0).
    bool create(HWND parent, const Bounds& bounds, std::string_view name);

    // A negative period counts as 0. The current period changes nothing (a running timer is
    // not restarted); another one stops the timer and, if positive, starts it afresh so that
    // its first event falls one full period later; 0 leaves it stopped.
    void setPeriod(int milliseconds);
    int period() const { return period_; }
    bool running() const { return running_; }

    // Places the next event of a running timer `milliseconds` from now (at least 1); the
    // events after it go on one period apart unless the next one is placed again. The period
    // stays as it is. A stopped timer stays stopped.
    //
    // Why this and not a period of the remainder, or a waitable timer: setPeriod keeps its
    // rules (the same period again does not restart the timer, so a remainder that happens
    // to repeat would never be re-placed), and the periodic timer stays the safety net: if a
    // handler does not place the next event, the events still come every period. A waitable
    // timer would need a loop of its own around MsgWaitForMultipleObjects for no gain, since
    // both are as exact as the system's timer tick.
    void placeNextEvent(int milliseconds);

private:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    static constexpr UINT_PTR kTimerId = 1;
    std::function<void()> onPeriod_;
    int period_ = 0;
    bool running_ = false;
    // The system timer runs with a placed interval, not the period, until its next event.
    bool placed_ = false;
};

}  // namespace tk
