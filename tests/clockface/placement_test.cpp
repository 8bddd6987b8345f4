#include "clockface/placement.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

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
        {{1920, 1080}, "3", {1, 50}},  // the other corners keep pos 2's gaps
        {{1920, 1080}, "4", {1627, 50}},
        {{1920, 1080}, "5", {1, 943}},
        {{1366, 768}, "4", {1073, 50}},
        {{1920, 1080}, "6", {814, 496}},
        {{1920, 1080}, "03", {814, 496}},
        {{1920, 1080}, "100,200", {814, 496}},  // a place of one's own: ownPlace's
        {{1920, 1080}, "1 ", {814, 496}},       // compared as a whole text
        {{1920, 1080}, "top", {814, 496}},
        {{200, 100}, "2", {-93, -37}},  // a screen smaller than the window: no correction
    };
    for (const auto& c : cases) {
        const Point start = centredStartPlace(c.screen, kClockWindowSize);
        const std::string_view pos = c.pos ? std::string_view{c.pos} : std::string_view{};
        const Point place = placementFor(pos, start, c.screen, kClockWindowSize);
        EXPECT_EQ(place, c.expected)
            << c.screen.width << "x" << c.screen.height << " pos " << (c.pos ? c.pos : "(absent)")
            << " gave " << place.x << "," << place.y;
    }
}

TEST(Placement, ReadsAPlaceOfOnesOwn) {
    struct Case {
        std::string_view pos;
        std::optional<Point> expected;
    };
    const Case cases[] = {
        {"100,200", Point{100, 200}},
        {"-1920,0", Point{-1920, 0}},  // a monitor left of the primary one
        {" 12 , -34 ", Point{12, -34}},
        {"0,0", Point{0, 0}},
        {"100", std::nullopt},
        {"100,", std::nullopt},
        {",200", std::nullopt},
        {"1,2,3", std::nullopt},
        {"1.5,2", std::nullopt},
        {"+1,2", std::nullopt},
        {"--1,2", std::nullopt},
        {"1 0,2", std::nullopt},
        {"x,y", std::nullopt},
        {"99999999999,0", std::nullopt},  // beyond int: not a wrapped number
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ownPlace(c.pos), c.expected) << c.pos;
    EXPECT_EQ(ownPlaceText(Point{-1920, 35}), "-1920,35");
    EXPECT_EQ(ownPlace(ownPlaceText(Point{-7, 2147483647})), (Point{-7, 2147483647}));
}

TEST(Placement, CentringTruncatesTowardZeroOnSmallScreens) {
    EXPECT_EQ(centredStartPlace({291, 86}, kClockWindowSize), (Point{0, 0}));  // -1/2 -> 0
    EXPECT_EQ(centredStartPlace({289, 84}, kClockWindowSize), (Point{-1, -1}));
}

// One rounding rule for every length: to the nearest pixel, halves away from zero.
TEST(Scaling, RoundsToTheNearestPixelHalvesAwayFromZero) {
    struct Case {
        int pixels;
        int dpi;
        int expected;
    };
    const Case cases[] = {
        {292, 96, 292}, {87, 120, 109},   {87, 144, 131}, {87, 192, 174},  // 108.75, 130.5
        {1, 144, 2},    {1, 120, 1},      {5, 144, 8},    {50, 120, 63},   // 1.5, 1.25, 7.5, 62.5
        {-1, 144, -2},  {-93, 120, -116},                                  // -1.5, -116.25
        {292, 0, 292},  {292, -5, 292},                                    // unknown dpi
        {87, 72, 65},   {0, 192, 0},                                       // 65.25
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scaledPixels(c.pixels, c.dpi), c.expected) << c.pixels << " at " << c.dpi;
    }
}

TEST(Scaling, RectanglesThatMeetStillMeetAndThinOnesKeepAPixel) {
    const Rect date = rectAt(8, 52, 113, 32);
    const Rect lunar = rectAt(121, 53, 154, 24);
    const Rect rule = rectAt(8, 46, 265, 1);
    for (int dpi : {96, 110, 120, 144, 168, 192, 288, 72}) {
        EXPECT_EQ(scaledRect(date, dpi).right, scaledRect(lunar, dpi).left) << dpi;
        EXPECT_GE(scaledRect(rule, dpi).height(), 1) << dpi;
        EXPECT_EQ(scaledRect(rule, dpi).left, scaledPixels(8, dpi)) << dpi;
    }
    EXPECT_EQ(scaledRect(rule, 96), rule);
    EXPECT_EQ(scaledRect(rule, 144), (Rect{12, 69, 410, 71}));  // 70.5 -> 71: two pixels high
    EXPECT_EQ(scaledRect(rule, 48).height(), 1);                // 23 to 23.5 -> 23 to 24
    EXPECT_EQ(scaledRect(Rect{}, 192), Rect{});                 // nothing stays nothing
}

TEST(Placement, ScalesTheWindowAndTheGapsWithTheDpi) {
    struct Case {
        int dpi;
        const char* pos;
        Size window;
        Point expected;
    };
    const Size screen{1920, 1080};
    const Case cases[] = {
        {96, "2", {292, 87}, {1627, 943}},   {120, "", {365, 109}, {777, 485}},
        {120, "1", {365, 109}, {777, 6}},     // 6.25
        {120, "2", {365, 109}, {1554, 908}},  // gaps 1 and 63 (62.5)
        {144, "", {438, 131}, {741, 474}},   {144, "1", {438, 131}, {741, 8}},  // 7.5
        {144, "2", {438, 131}, {1480, 874}},  // gaps 2 (1.5) and 75
        {192, "", {584, 174}, {668, 453}},   {192, "1", {584, 174}, {668, 10}},
        {192, "2", {584, 174}, {1334, 806}},  // gaps 2 and 100
        {144, "3", {438, 131}, {2, 75}},     {144, "4", {438, 131}, {1480, 75}},
        {144, "5", {438, 131}, {2, 874}},
    };
    for (const auto& c : cases) {
        const Size window = scaledSize(kClockWindowSize, c.dpi);
        EXPECT_EQ(window, c.window) << c.dpi;
        const Point place =
            placementFor(c.pos, centredStartPlace(screen, window), screen, window, c.dpi);
        EXPECT_EQ(place, c.expected)
            << c.dpi << " dpi pos " << c.pos << " gave " << place.x << "," << place.y;
    }
}

TEST(Placement, PlaceInsideMovesTheLeastIntoTheScreen) {
    struct Case {
        Point place;
        Rect screen;
        Point expected;
    };
    const Rect hd{0, 0, 1280, 720};
    const Case cases[] = {
        {{874, 536}, hd, {874, 536}},   // inside: stays
        {{1627, 943}, hd, {988, 633}},  // wholly off to the bottom right
        {{-300, -50}, hd, {0, 0}},      // off to the top left
        {{1000, 100}, hd, {988, 100}},  // partly over the right edge: only x moves
        {{0, 633}, hd, {0, 633}},       // touching the bottom-right corner: inside
        {{-1500, 20}, {-1920, 0, 0, 1080}, {-1500, 20}},  // a screen left of the primary
        {{50, 50}, {0, 0, 200, 60}, {0, 0}},              // larger than the screen: at its top-left
    };
    for (const auto& c : cases) {
        const Point place = placeInside(c.place, kClockWindowSize, c.screen);
        EXPECT_EQ(place, c.expected)
            << c.place.x << "," << c.place.y << " gave " << place.x << "," << place.y;
    }
}

}  // namespace
}  // namespace deskclock
