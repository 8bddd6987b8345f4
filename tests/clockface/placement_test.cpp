#include "clockface/placement.h"

#include <gtest/gtest.h>

namespace deskclock {
namespace {

TEST(Placement, FollowsThePlacementModeOnEachScreen) {
    struct Case {
        Size screen;
        const char* pos;  // nullptr: the key is absent
        Point expected;
    };
    const Case cases[] = {
        {{1920, 1080}, nullptr, {814, 496}},  // 993 / 2, the half pixel dropped
        {{1920, 1080}, "", {814, 496}},
        {{1920, 1080}, "1", {814, 5}},
        {{1920, 1080}, "2", {1627, 943}},
        {{1366, 768}, nullptr, {537, 340}},
        {{1366, 768}, "2", {1073, 631}},
        {{1365, 768}, nullptr, {536, 340}},
        {{1920, 1080}, "01", {814, 496}},
        {{1920, 1080}, "3", {814, 496}},
        {{1920, 1080}, "1 ", {814, 496}},  // compared as a whole text
        {{1920, 1080}, "top", {814, 496}},
        {{200, 100}, "2", {-93, -37}},  // a screen smaller than the window: no correction
    };
    for (const auto& c : cases) {
        const Point start = centredStartPlace(c.screen, kClockWindowSize);
        const std::string_view pos = c.pos ? std::string_view{c.pos} : std::string_view{};
        const Point place = placementFor(pos, start, c.screen, kClockWindowSize);
        EXPECT_EQ(place, c.expected) << c.screen.width << "x" << c.screen.height << " pos "
                                     << (c.pos ? c.pos : "(absent)") << " gave " << place.x
                                     << "," << place.y;
    }
}

TEST(Placement, CentringTruncatesTowardZeroOnSmallScreens) {
    EXPECT_EQ(centredStartPlace({291, 86}, kClockWindowSize), (Point{0, 0}));  // -1/2 -> 0
    EXPECT_EQ(centredStartPlace({289, 84}, kClockWindowSize), (Point{-1, -1}));
}

}  // namespace
}  // namespace deskclock
