// The periodic timer's rules, measured on the thread's real message queue. Wine's timers run
// a few milliseconds late; every bound leaves room for that and still tells the rules apart.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/win_harness.h"
#include "toolkit/form.h"
#include "toolkit/periodic_timer.h"
#include "toolkit/trace.h"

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

TEST_F(PeriodicTimerTest, AnEventArmedOnceComesThenThePeriodGoesOn) {
    timer.setPeriod(400);
    pumpFor(100);
    const DWORD placed = GetTickCount();
    timer.armOnce(120);  // the period alone would fire 300 ms from now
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

TEST_F(PeriodicTimerTest, EachEventCanArmTheNext) {
    Form placingForm;
    PeriodicTimer placing{[&] {
        events.push_back(GetTickCount());
        placing.armOnce(60);
    }};
    ASSERT_TRUE(
        placingForm.create(Bounds{100, 260, 200, 100}, {},
                           [&](HWND parent) {
                               return placing.create(parent, Bounds{0, 0, 26, 26}, "placing timer");
                           },
                           {}));
    placing.setPeriod(1000);
    placing.armOnce(60);
    // Five gaps of 60 ms, not of the 1000 ms period.
    ASSERT_TRUE(pumpUntil([this] { return events.size() >= 6; }, 2000));
    EXPECT_LT(static_cast<long>(events.back() - events.front()), 5 * 150);
    EXPECT_EQ(placing.period(), 1000);
}

TEST_F(PeriodicTimerTest, ArmingDoesNotStartAStoppedTimer) {
    timer.armOnce(30);
    pumpFor(300);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(timer.running());
}

// Makes the program's next `count` calls of SetTimer fail, as the system may refuse one (no
// quota left), by pointing the executable's import of it at a refusing stand-in; restores it
// on leaving. The toolkit is linked into the test executable, so its calls go through it.
class RefusedSetTimer {
public:
    explicit RefusedSetTimer(int count) {
        remaining_ = count;
        real_ = reinterpret_cast<SetTimerCall>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetTimer")));
        slot_ = importSlot(reinterpret_cast<void*>(real_));
        if (slot_) write(reinterpret_cast<void*>(&refuse));
    }
    RefusedSetTimer(const RefusedSetTimer&) = delete;
    RefusedSetTimer& operator=(const RefusedSetTimer&) = delete;
    ~RefusedSetTimer() {
        if (slot_) write(reinterpret_cast<void*>(real_));
    }
    bool installed() const { return slot_ != nullptr; }

private:
    using SetTimerCall = UINT_PTR(WINAPI*)(HWND, UINT_PTR, UINT, TIMERPROC);

    static UINT_PTR WINAPI refuse(HWND window, UINT_PTR id, UINT interval, TIMERPROC proc) {
        if (remaining_ <= 0) return real_(window, id, interval, proc);
        --remaining_;
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return 0;
    }

    // The executable's import address table entry that holds `function`.
    static void** importSlot(void* function) {
        auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports =
            nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        auto* module =
            reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
        for (; module->Name != 0; ++module) {
            auto* slot = reinterpret_cast<void**>(base + module->FirstThunk);
            for (; *slot; ++slot) {
                if (*slot == function) return slot;
            }
        }
        return nullptr;
    }

    void write(void* value) {
        DWORD protection = 0;
        VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &protection);
        *slot_ = value;
        VirtualProtect(slot_, sizeof *slot_, protection, &protection);
    }

    static inline int remaining_ = 0;
    static inline SetTimerCall real_ = nullptr;
    void** slot_ = nullptr;
};

// A refused SetTimer leaves the system's timer as it was, and the timer must say so: what it
// reports is what its events do, and each refusal is traced.
TEST_F(PeriodicTimerTest, ARefusedSetTimerLeavesTheTimerAsItWas) {
    std::vector<std::wstring> traces;
    const ScopedTraceSink sink([&traces](std::wstring_view line) { traces.emplace_back(line); });
    {
        const RefusedSetTimer refused(1);
        ASSERT_TRUE(refused.installed());
        timer.setPeriod(60);
    }
    EXPECT_FALSE(timer.running()) << "a refused start says it runs";
    EXPECT_EQ(timer.period(), 0);
    pumpFor(250);
    EXPECT_TRUE(events.empty());

    timer.setPeriod(100);
    {
        const RefusedSetTimer refused(2);
        timer.setPeriod(40);  // a change refused: the 100 ms timer goes on
        timer.armOnce(600);   // an arm refused: the period still comes
    }
    EXPECT_TRUE(timer.running()) << "says it is stopped while the system's timer runs";
    EXPECT_EQ(timer.period(), 100);
    ASSERT_TRUE(pumpUntil([this] { return events.size() >= 4; }, 1500));
    for (std::size_t i = 1; i < events.size(); ++i) {
        const long gap = static_cast<long>(events[i] - events[i - 1]);
        EXPECT_GE(gap, 95) << i;
        EXPECT_LT(gap, 200) << i;
    }
    EXPECT_EQ(traces.size(), 3u);
    for (const std::wstring& line : traces) {
        EXPECT_EQ(line.rfind(L"tk::PeriodicTimer: SetTimer failed", 0), 0u) << line;
    }
}

// An event armed once, then the return to the period refused: the armed interval goes on, the
// timer says it runs, and the period comes back after the next event.
TEST_F(PeriodicTimerTest, ARefusedReturnToThePeriodIsAskedForAgain) {
    timer.setPeriod(300);
    timer.armOnce(30);
    {
        const RefusedSetTimer refused(1);
        ASSERT_TRUE(pumpUntil([this] { return !events.empty(); }, 1000));
    }
    EXPECT_TRUE(timer.running()) << "says it is stopped while the armed interval runs";
    EXPECT_EQ(timer.period(), 300);
    ASSERT_TRUE(pumpUntil([this] { return events.size() >= 4; }, 2000));
    // The armed interval once more, then the period.
    EXPECT_LT(static_cast<long>(events[1] - events[0]), 150);
    for (std::size_t i = 2; i < events.size(); ++i) {
        EXPECT_GE(static_cast<long>(events[i] - events[i - 1]), 295) << i;
    }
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
