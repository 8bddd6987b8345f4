// The periodic timer's rules, measured on the thread's real message queue. Wine's timers run
// a few milliseconds late; every bound leaves room for that and still tells the rules apart.
#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/win_harness.h"
#include "toolkit/form.h"
#include "toolkit/periodic_timer.h"

namespace tk::testing {
namespace {

class PeriodicTimerTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(form.create(Bounds{100, 100, 200, 100}, {},
                                [this](HWND parent) {
                                    return timer.create(parent, Bounds{0, 0, 26, 26}, "timer");
                                },
                                {}));
    }

    // Milliseconds from `start` to the first event, or -1 if none came within `timeoutMs`.
    long firstEventAfter(DWORD start, DWORD timeoutMs) {
        events.clear();
        if (!pumpUntil([this] { return !events.empty(); }, timeoutMs)) return -1;
        return static_cast<long>(events.front() - start);
    }

    Form form;
    std::vector<DWORD> events;  // GetTickCount at each event
    PeriodicTimer timer{[this] { events.push_back(GetTickCount()); }};
};

TEST_F(PeriodicTimerTest, IsCreatedHiddenAndStopped) {
    EXPECT_FALSE(IsWindowVisible(timer.handle()));
    EXPECT_EQ(timer.period(), 0);
    EXPECT_FALSE(timer.running());
    pumpFor(400);
    EXPECT_TRUE(events.empty());
}

TEST_F(PeriodicTimerTest, RaisesOneEventPerPeriodTheFirstAFullPeriodLater) {
    const DWORD start = GetTickCount();
    timer.setPeriod(100);
    EXPECT_TRUE(timer.running());
    pumpFor(1050);
    ASSERT_FALSE(events.empty());
    EXPECT_GE(static_cast<long>(events.front() - start), 95);
    EXPECT_GE(events.size(), 8u);
    EXPECT_LE(events.size(), 11u);
}

TEST_F(PeriodicTimerTest, SamePeriodAgainKeepsThePhase) {
    const DWORD start = GetTickCount();
    timer.setPeriod(400);
    pumpFor(250);
    timer.setPeriod(400);
    // On time at 400; a restart would put the first event at 650.
    const long first = firstEventAfter(start, 1500);
    EXPECT_GE(first, 395);
    EXPECT_LT(first, 560);
}

TEST_F(PeriodicTimerTest, AnotherPeriodRestartsTheCount) {
    timer.setPeriod(400);
    pumpFor(250);
    const DWORD restart = GetTickCount();
    timer.setPeriod(450);
    // The old timer would fire 150 ms after the change; the new one fires a full 450 later.
    const long first = firstEventAfter(restart, 1500);
    EXPECT_GE(first, 445);
    EXPECT_LT(first, 640);
    EXPECT_EQ(timer.period(), 450);
}

TEST_F(PeriodicTimerTest, APlacedEventComesWhenPlacedThenThePeriodGoesOn) {
    timer.setPeriod(400);
    pumpFor(100);
    const DWORD placed = GetTickCount();
    timer.placeNextEvent(120);  // the period alone would fire 300 ms from now
    ASSERT_TRUE(pumpUntil([this] { return events.size() >= 3; }, 2000));
    EXPECT_EQ(timer.period(), 400);
    const long first = static_cast<long>(events[0] - placed);
    EXPECT_GE(first, 115);
    EXPECT_LT(first, 260);
    // Not placed again: the events after it are a period apart.
    for (std::size_t i = 1; i < events.size(); ++i) {
        const long gap = static_cast<long>(events[i] - events[i - 1]);
        EXPECT_GE(gap, 395) << i;
        EXPECT_LT(gap, 560) << i;
    }
}

TEST_F(PeriodicTimerTest, EachEventCanPlaceTheNext) {
    Form placingForm;
    PeriodicTimer placing{[&] {
        events.push_back(GetTickCount());
        placing.placeNextEvent(60);
    }};
    ASSERT_TRUE(
        placingForm.create(Bounds{100, 260, 200, 100}, {},
                           [&](HWND parent) {
                               return placing.create(parent, Bounds{0, 0, 26, 26}, "placing timer");
                           },
                           {}));
    placing.setPeriod(1000);
    placing.placeNextEvent(60);
    // Five gaps of 60 ms, not of the 1000 ms period.
    ASSERT_TRUE(pumpUntil([this] { return events.size() >= 6; }, 2000));
    EXPECT_LT(static_cast<long>(events.back() - events.front()), 5 * 150);
    EXPECT_EQ(placing.period(), 1000);
}

TEST_F(PeriodicTimerTest, PlacingDoesNotStartAStoppedTimer) {
    timer.placeNextEvent(30);
    pumpFor(300);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(timer.running());
}

class TimerStops : public PeriodicTimerTest, public ::testing::WithParamInterface<int> {};

TEST_P(TimerStops, WithZeroOrANegativePeriod) {
    timer.setPeriod(50);
    ASSERT_TRUE(pumpUntil([this] { return events.size() >= 2; }, 1000));
    timer.setPeriod(GetParam());
    EXPECT_EQ(timer.period(), 0);
    EXPECT_FALSE(timer.running());
    events.clear();
    pumpFor(300);
    EXPECT_TRUE(events.empty());

    // Stopped means period 0, so a positive period starts it again.
    timer.setPeriod(50);
    EXPECT_GE(firstEventAfter(GetTickCount(), 1000), 45);
}

INSTANTIATE_TEST_SUITE_P(Periods, TimerStops, ::testing::Values(0, -1, INT_MIN));

TEST_F(PeriodicTimerTest, StopsWithItsWindow) {
    timer.setPeriod(50);
    ASSERT_TRUE(pumpUntil([this] { return !events.empty(); }, 1000));
    DestroyWindow(form.handle());
    EXPECT_FALSE(timer.exists());
    EXPECT_FALSE(timer.running());
    events.clear();
    timer.setPeriod(80);  // no window left to run on
    pumpFor(300);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(timer.running());
}

}  // namespace
}  // namespace tk::testing
