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

private:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    static constexpr UINT_PTR kTimerId = 1;
    std::function<void()> onPeriod_;
    int period_ = 0;
    bool running_ = false;
};

}  // namespace tk
