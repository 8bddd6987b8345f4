// What the program drives of the clock's face: the steps that set it up and keep it ticking.
// On Windows it is the clock window (ClockWindow), which owns its placement; a test records
// the steps through a double.
#pragma once

#include <functional>
#include <string_view>

#include "clockface/date_time.h"
#include "clockface/geometry.h"

namespace deskclock {

// The text colours of the four labels, from the settings.
struct FaceColours {
    Color time;
    Color weekday;
    Color date;
    Color lunar;
};

class ClockFace {
public:
    virtual ~ClockFace() = default;

    // The user's typeface and size (config.ini's font and scale), before the clock is placed:
    // its texts in `typeface` (empty: the layout's own face), the whole face at
    // `scalePercent` of the monitor's scaling; each text fitted to its place.
    virtual void setTypeface(std::string_view typeface) = 0;
    virtual void setScale(int scalePercent) = 0;
    // Where the settings' `pos` puts the clock, and on the desktop, below every window.
    virtual void place() = 0;
    virtual void attach() = 0;
    // One tick now: the texts of the clock's current reading on the labels. Gives the reading
    // whose time the face shows.
    virtual DateTime tick() = 0;
    // The tick's timer: each event runs `onTimerEvent`; the period goes on unless an event
    // is armed (armNextTick), and after it.
    virtual void startTick(int periodMs, std::function<void()> onTimerEvent) = 0;
    virtual void armNextTick(int delayMs) = 0;
    // The finished look, in this order: the background, its colour key (only once the
    // background has the key's colour), the four text colours, the rule's colour.
    virtual void setBackground(Color colour) = 0;
    virtual void setColourKey(Color colour) = 0;
    virtual void setTextColours(const FaceColours& colours) = 0;
    virtual void setRuleColour(Color colour) = 0;
};

}  // namespace deskclock
