// The clock's face as the program drives it: the clock window, and where it goes.
#pragma once

#include "clockface/clock_face.h"
#include "clockface/clock_window_win.h"
#include "clockface/desktop_placement_win.h"

namespace deskclock {

// Forwards every step to the clock window, except place and attach, which go to the desktop
// placement.
class ClockWindowFace final : public ClockFace {
public:
    // Both are held by reference, so the window and the placement must outlive this face.
    ClockWindowFace(ClockWindow& window, DesktopPlacement& placement)
        : window_(window), placement_(placement) {}

    void place() override { placement_.place(); }
    void attach() override { placement_.attach(); }
    DateTime tick() override { return window_.tick(); }
    void startTick(int periodMs, std::function<void()> onTimerEvent) override {
        // The callback is passed on by move, and this face keeps no copy.
        window_.startTick(periodMs, std::move(onTimerEvent));
    }
    // The delay passes through unchanged to the window.
    void armNextTick(std::chrono::microseconds delay) override { window_.armNextTick(delay); }
    void setBackground(Color colour) override { window_.setBackground(colour); }
    void setColourKey(Color colour) override { window_.setColourKey(colour); }
    void setTextColours(const FaceColours& colours) override { window_.setTextColours(colours); }
    void setRuleColour(Color colour) override { window_.setRuleColour(colour); }

private:
    ClockWindow& window_;
    DesktopPlacement& placement_;
};

}  // namespace deskclock
