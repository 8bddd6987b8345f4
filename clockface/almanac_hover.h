// When the day's almanac opens over the clock: where the pointer may rest (the texts' drawn
// pixels and the rule, never the empty area between them) and how long, from samples of the
// pointer's place. Pure: the window side (almanac_hover_win) takes the samples and shows the tip.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "clockface/geometry.h"

namespace deskclock {

// How near the rule, in pixels at 96 dpi (scaled with the dpi), the pointer opens the almanac:
// the rule itself is one or two pixels high.
inline constexpr int kRuleReach = 3;

// Whether `point` (in the window's client area) lies inside one of `inks`, the rectangles the
// texts' drawn pixels span, or within kRuleReach of `rule`, at `dpi`.
bool holdsAlmanacSpot(std::span<const Rect> inks, const Rect& rule, int dpi, Point point);

// The system's hover rules: how long the pointer rests, and how far it may wander meanwhile
// (a rectangle of this size centred on where the rest began).
struct HoverRules {
    int timeMs = 400;
    int width = 4;
    int height = 4;
};

// One look at the pointer.
struct PointerSample {
    std::int64_t ms = 0;      // a steady clock's milliseconds
    Point at;                 // on the screen
    bool inWindow = false;    // inside the clock window's rectangle
    bool onSpot = false;      // on a spot of holdsAlmanacSpot
    bool buttonDown = false;  // any mouse button held
};

enum class TipChange { none, open, close };

// Opens the tip once the pointer has rested on a spot for the hover time; keeps it open while
// the pointer stays on the spots; closes it when the pointer leaves them or a button is
// pressed. After a press (a click, a drag by the rule) the tip stays closed until the pointer
// has moved and rested again, so it never opens during a drag or floats where one began.
class AlmanacHover {
public:
    explicit AlmanacHover(HoverRules rules) : rules_(rules) {}

    TipChange look(const PointerSample& sample);
    bool open() const { return open_; }
    // Whether the pointer was inside the window at the last look: then it is looked at often.
    bool watching() const { return watching_; }
    // Whether the last look found the pointer on a spot with the tip closed and no press to
    // wait out: the tip opens if the pointer rests, so it is looked at most often.
    bool pending() const { return pending_; }

private:
    struct Rest {
        Point at;
        std::int64_t since = 0;
    };
    bool wandered(Point at) const;
    TipChange close();

    HoverRules rules_;
    std::optional<Rest> rest_;
    bool open_ = false;
    bool watching_ = false;
    bool held_ = false;  // a press was seen: no tip until the pointer moves
    bool pending_ = false;
};

}  // namespace deskclock
