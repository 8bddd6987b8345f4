// Where and when the almanac opens over the clock: the spots (texts' drawn pixels, the rule
// and a few pixels around it) and the rests, presses and drags that open and close it.
#include <gtest/gtest.h>

#include <vector>

#include "clockface/almanac_hover.h"

namespace deskclock {
namespace {

// The time's and the lunar date's drawn pixels, and the rule, at 96 dpi.
const Rect kInks[] = {Rect{9, 10, 120, 36}, Rect{150, 57, 275, 73}};
constexpr Rect kRule = rectAt(8, 46, 265, 1);

TEST(AlmanacSpot, IsTheDrawnPixelsAndTheRuleWithinReachNeverTheEmptyArea) {
    struct Case {
        Point point;
        int dpi;
        bool holds;
    };
    const Case table[] = {
        {{9, 10}, 96, true},     // the ink's first pixel
        {{119, 35}, 96, true},   // and its last
        {{120, 20}, 96, false},  // right of the ink, inside the label
        {{8, 20}, 96, false},    // left of it
        {{60, 9}, 96, false},    // above it
        {{100, 46}, 96, true},   // on the rule
        {{100, 43}, 96, true},   // three pixels above it
        {{100, 42}, 96, false},  // four
        {{100, 49}, 96, true},   // three below
        {{100, 50}, 96, false},
        {{5, 46}, 96, true},  // beyond its left end, within reach
        {{4, 46}, 96, false},
        {{275, 46}, 96, true},  // beyond its right end (the last column is 272)
        {{276, 46}, 96, false},
        {{140, 60}, 96, false},  // between the date and the lunar date's inks
        {{1, 1}, 96, false},     // a corner
        {{100, 41}, 144, true},  // 144 dpi: the reach is 5 (4.5 rounded up)
        {{100, 40}, 144, false},
    };
    for (const Case& c : table) {
        EXPECT_EQ(holdsAlmanacSpot(kInks, kRule, c.dpi, c.point), c.holds)
            << c.point.x << "," << c.point.y << " at " << c.dpi;
    }
    EXPECT_FALSE(holdsAlmanacSpot({}, Rect{}, 96, Point{100, 20})) << "no texts drawn";
}

// A scripted pointer: each step is a look, with what the tip must do then.
struct Step {
    std::int64_t ms;
    Point at;
    bool inWindow;
    bool onSpot;
    bool buttonDown;
    TipChange change;
};

// Also checks what the watch needs to know after each look: the pointer inside the window
// (look often), and a tip about to open (look most often) only while it is on a spot, closed
// and not held by a press.
void play(const std::vector<Step>& steps, const char* what) {
    AlmanacHover hover(HoverRules{400, 4, 4});
    for (const Step& s : steps) {
        const bool wasOpen = hover.open();
        EXPECT_EQ(hover.look(PointerSample{s.ms, s.at, s.inWindow, s.onSpot, s.buttonDown}),
                  s.change)
            << what << " at " << s.ms << " ms";
        EXPECT_EQ(hover.watching(), s.inWindow) << what << " at " << s.ms << " ms";
        if (hover.pending()) {
            EXPECT_TRUE(s.onSpot && !s.buttonDown && !hover.open() && !wasOpen)
                << what << " pending at " << s.ms << " ms";
        }
    }
}

constexpr Point kA{100, 100};
constexpr Point kNearA{101, 102};  // within the hover rectangle of kA
constexpr Point kB{140, 100};
constexpr auto none = TipChange::none;
constexpr auto open = TipChange::open;
constexpr auto close = TipChange::close;

TEST(AlmanacHover, OpensAfterTheHoverTimeOfRestOnASpotAndStaysWhileThePointerRests) {
    play({{0, kA, true, true, false, none},
          {300, kNearA, true, true, false, none},
          {400, kA, true, true, false, open},
          {5000, kA, true, true, false, none},
          {60000, kA, true, true, false, none}},
         "resting");
    play({{0, kA, true, true, false, none},
          {300, kB, true, true, false, none},  // moved on: the rest begins again
          {600, kB, true, true, false, none},
          {700, kB, true, true, false, open},
          {800, kA, true, true, false, none}},  // moving over the spots keeps it open
         "moving");
}

TEST(AlmanacHover, NeverOpensOffTheSpotsAndClosesWhenThePointerLeavesThem) {
    play({{0, kA, true, false, false, none}, {2000, kA, true, false, false, none}}, "empty area");
    play({{0, kA, false, false, false, none}, {2000, kA, false, false, false, none}},
         "outside the window");
    play({{0, kA, true, true, false, none},
          {400, kA, true, true, false, open},
          {500, kB, true, false, false, close},
          {600, kA, true, true, false, none},  // back on a spot: a new rest
          {1000, kA, true, true, false, open},
          {1100, kB, false, false, false, close}},
         "leaving");
}

// A press closes the tip; while the button is held (a drag by the rule moves the window with
// the pointer) and after its release it stays closed until the pointer moves and rests again.
TEST(AlmanacHover, APressClosesItAndItStaysClosedThroughADragUntilThePointerMovesAndRests) {
    play({{0, kA, true, true, false, none},
          {400, kA, true, true, false, open},
          {500, kA, true, true, true, close},
          {1500, kB, true, true, true, none},  // dragging
          {3000, kB, true, true, true, none},
          {3100, kB, true, true, false, none},  // released
          {5000, kB, true, true, false, none},  // resting where the drag ended
          {5100, kA, true, true, false, none},  // moved
          {5500, kA, true, true, false, open}},
         "drag");
    play({{0, kA, true, true, true, none},  // pressed within the delay
          {600, kA, true, true, true, none},
          {1200, kA, true, true, true, none}},
         "press before the delay");
}

TEST(AlmanacHover, IsPendingOnlyWhileTheTipMayOpen) {
    AlmanacHover hover(HoverRules{400, 4, 4});
    hover.look(PointerSample{0, kA, true, true, false});
    EXPECT_TRUE(hover.pending());
    hover.look(PointerSample{400, kA, true, true, false});  // opens
    EXPECT_FALSE(hover.pending());
    hover.look(PointerSample{500, kA, true, true, true});  // a press
    hover.look(PointerSample{600, kA, true, true, false});
    EXPECT_FALSE(hover.pending()) << "held by the press until the pointer moves";
    hover.look(PointerSample{700, kB, true, false, false});
    EXPECT_FALSE(hover.pending()) << "off the spots";
}

}  // namespace
}  // namespace deskclock
