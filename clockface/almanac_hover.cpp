/*
 * Decides from pointer samples when the almanac tip opens and closes. holdsAlmanacSpot tests one
 * client point against the ink rectangles and the widened rule. AlmanacHover::look keeps the
 * current rest (where and since when), a held flag after presses, and the open state.
 */
#include "clockface/almanac_hover.h"

#include <cstdlib>

#include "clockface/placement.h"

namespace deskclock {

namespace {
bool inside(const Rect& r, Point p) {
    // Half-open: the right and bottom edges fall outside.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
}  // namespace

bool holdsAlmanacSpot(std::span<const Rect> inks, const Rect& rule, int dpi, Point point) {
    for (const Rect& ink : inks) {
        if (inside(ink, point)) return true;
    }
    const int reach = scaledPixels(kRuleReach, dpi);
    // The rule's rectangle grown by the dpi-scaled reach on every side.
    const Rect near{rule.left - reach, rule.top - reach, rule.right + reach, rule.bottom + reach};
    return inside(near, point);
}

bool AlmanacHover::wandered(Point at) const {
    // The distance is doubled against the full width, so the rectangle is centred on the rest.
    // With width 4, a 3-pixel move gives 6 > 4 and counts as wandering; a 2-pixel move does not.
    return !rest_ || std::abs(at.x - rest_->at.x) * 2 > rules_.width ||
           std::abs(at.y - rest_->at.y) * 2 > rules_.height;
}

TipChange AlmanacHover::close() {
    // Already closed gives none, so the tip gets one close.
    if (!open_) return TipChange::none;
    open_ = false;
    return TipChange::close;
}

TipChange AlmanacHover::look(const PointerSample& sample) {
    watching_ = sample.inWindow;
    pending_ = false;
    if (!sample.inWindow) {
        rest_.reset();
        held_ = false;
        return close();
    }
    if (sample.buttonDown) {
        // A press restarts the rest at its own point, so only wandering clears held.
        held_ = true;
        rest_ = Rest{sample.at, sample.ms};
        return close();
    }
    if (wandered(sample.at)) {
        rest_ = Rest{sample.at, sample.ms};
        held_ = false;
    }
    if (!sample.onSpot) return close();
    if (open_ || held_) return TipChange::none;
    // rest_ is set here: either wandered just set it or it already existed. With timeMs 400 and a
    // rest since 1000, a look at 1300 is pending and one at 1400 opens.
    if (sample.ms - rest_->since < rules_.timeMs) {
        pending_ = true;
        return TipChange::none;
    }
    open_ = true;
    return TipChange::open;
}

}  // namespace deskclock
