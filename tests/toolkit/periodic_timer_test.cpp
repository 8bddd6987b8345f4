// The periodic timer's rules, measured on the thread's real message queue. Wine's timers run
// a few milliseconds late; every bound leaves room for that and still tells the rules apart.
#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/win_harness.h"
#include "toolkit/form.h"
#include "toolkit/periodic_timer.h"
#include "toolkit/trace.h"

namespace tk::testing {
namespace {

using namespace std::chrono_literals;

class PeriodicTimerTest : public WindowTest {
protected:
    explicit PeriodicTimerTest(TimerCalls calls = TimerCalls::ofSystem())
        : timer{[this] {
                    events.push_back(GetTickCount());
                    if (rearm != 0us) timer.armOnce(rearm);
                    if (alsoOnEvent) alsoOnEvent();
                },
                calls} {}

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
    std::vector<DWORD> events;              // GetTickCount at each event
    std::chrono::microseconds rearm = 0us;  // when not 0, each event arms the next this far ahead
    std::function<void()> alsoOnEvent;
    PeriodicTimer timer;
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
    timer.armOnce(120ms);  // the period alone would fire 300 ms from now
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
        placing.armOnce(60ms);
    }};
    ASSERT_TRUE(
        placingForm.create(Bounds{100, 260, 200, 100}, {},
                           [&](HWND parent) {
                               return placing.create(parent, Bounds{0, 0, 26, 26}, "placing timer");
                           },
                           {}));
    placing.setPeriod(1000);
    placing.armOnce(60ms);
    // Five gaps of 60 ms, not of the 1000 ms period.
    ASSERT_TRUE(pumpUntil([this] { return events.size() >= 6; }, 2000));
    EXPECT_LT(static_cast<long>(events.back() - events.front()), 5 * 150);
    EXPECT_EQ(placing.period(), 1000);
}

TEST_F(PeriodicTimerTest, ArmingDoesNotStartAStoppedTimer) {
    timer.armOnce(30ms);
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
        remaining_ = 0;
        if (slot_) write(reinterpret_cast<void*>(real_));
    }
    bool installed() const { return slot_ != nullptr; }
    // For stand-ins of other calls that the same refusals cover: true (and one fewer left) if
    // this call is to be refused.
    static bool takeRefusal() {
        if (remaining_ <= 0) return false;
        --remaining_;
        return true;
    }

private:
    using SetTimerCall = UINT_PTR(WINAPI*)(HWND, UINT_PTR, UINT, TIMERPROC);

    static UINT_PTR WINAPI refuse(HWND window, UINT_PTR id, UINT interval, TIMERPROC proc) {
        if (!takeRefusal()) return real_(window, id, interval, proc);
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

// The form's message loop waits on the waitable timer: the events armed each time come from
// it, and the period's window timer, pushed past each one, never fires.
TEST_F(PeriodicTimerTest, TheMessageLoopTakesArmedEventsFromTheWaitableTimer) {
    ASSERT_NE(timer.oneShot(), OneShotTimer::windowTimer);
    MessageSpy spy;
    spy.watch(timer.handle());
    timer.setPeriod(1000);
    rearm = 20ms;
    alsoOnEvent = [this] {
        if (events.size() == 10) DestroyWindow(form.handle());
    };
    timer.armOnce(20ms);
    const DWORD start = GetTickCount();
    EXPECT_EQ(form.runMessageLoop(), 0);
    EXPECT_EQ(events.size(), 10u);
    EXPECT_LT(static_cast<long>(GetTickCount() - start), 10 * 20 + 150);
    EXPECT_EQ(spy.count(timer.handle(), WM_TIMER), 0);
}

// On the window timer alone, as on a system without waitable timers: an arm is a SetTimer.
class WindowTimerTest : public PeriodicTimerTest {
protected:
    WindowTimerTest() : PeriodicTimerTest(TimerCalls{}) {}
};

// A refused SetTimer leaves the system's timer as it was, and the timer must say so: what it
// reports is what its events do, and each refusal is traced.
TEST_F(WindowTimerTest, ARefusedSetTimerLeavesTheTimerAsItWas) {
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
        timer.setPeriod(40);   // a change refused: the 100 ms timer goes on
        timer.armOnce(600ms);  // an arm refused: the period still comes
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

// An event armed once, then the return to the period refused: the period's timer still counts
// from the arm, and its event that would follow the armed one sooner than a period is left
// out. An interval armed once never goes on firing.
TEST_F(PeriodicTimerTest, ARefusedReturnToThePeriodLeavesNoShortInterval) {
    timer.setPeriod(300);
    timer.armOnce(30ms);
    {
        const RefusedSetTimer refused(1);
        ASSERT_TRUE(pumpUntil([this] { return !events.empty(); }, 1000));
    }
    EXPECT_TRUE(timer.running());
    EXPECT_EQ(timer.period(), 300);
    ASSERT_TRUE(pumpUntil([this] { return events.size() >= 4; }, 2500));
    for (std::size_t i = 1; i < events.size(); ++i) {
        EXPECT_GE(static_cast<long>(events[i] - events[i - 1]), 295) << i;
    }
}

// Stand-ins that force each fallback of the timer's look-up, as older systems answer.
HANDLE WINAPI withoutHighResolution(LPSECURITY_ATTRIBUTES security, LPCWSTR name, DWORD flags,
                                    DWORD access) {
    if (flags & 0x2) {  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, before Windows 10 1803
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return TimerCalls::ofSystem().createWaitableTimerEx(security, name, flags, access);
}

HANDLE WINAPI withoutWaitableTimers(LPSECURITY_ATTRIBUTES, LPCWSTR, DWORD, DWORD) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

BOOL WINAPI refusableSetWaitableTimer(HANDLE timer, const LARGE_INTEGER* due, LONG period,
                                      PTIMERAPCROUTINE routine, LPVOID argument, BOOL resume) {
    if (RefusedSetTimer::takeRefusal()) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return FALSE;
    }
    return SetWaitableTimer(timer, due, period, routine, argument, resume);
}

// The tolerance of the last SetCoalescableTimer call, if any.
std::optional<ULONG> coalescingAsked;

UINT_PTR WINAPI recordingSetCoalescableTimer(HWND window, UINT_PTR id, UINT interval,
                                             TIMERPROC procedure, ULONG tolerance) {
    coalescingAsked = tolerance;
    return SetTimer(window, id, interval, procedure);  // refused with it, in the tests that do
}

struct OneShotPath {
    const char* name;
    TimerCalls calls;
    OneShotTimer expected;
    bool coalescable;  // armed events through SetCoalescableTimer
};

TimerCalls callsWith(TimerCalls::CreateWaitableTimerEx create,
                     TimerCalls::SetCoalescableTimer coalescable) {
    return TimerCalls{create, &refusableSetWaitableTimer, coalescable};
}

const OneShotPath kOneShotPaths[] = {
    {"HighResolution", callsWith(TimerCalls::ofSystem().createWaitableTimerEx, nullptr),
     OneShotTimer::highResolution, false},
    {"PlainWaitable", callsWith(&withoutHighResolution, nullptr), OneShotTimer::waitable, false},
    {"CoalescableWindowTimer", callsWith(&withoutWaitableTimers, &recordingSetCoalescableTimer),
     OneShotTimer::windowTimer, true},
    {"WindowTimer", callsWith(nullptr, nullptr), OneShotTimer::windowTimer, false},
};

class OneShotPaths : public PeriodicTimerTest, public ::testing::WithParamInterface<OneShotPath> {
protected:
    OneShotPaths() : PeriodicTimerTest(GetParam().calls) {}
};

TEST_P(OneShotPaths, AnArmedEventComesOnTimeThenThePeriodGoesOn) {
    EXPECT_EQ(timer.oneShot(), GetParam().expected);
    coalescingAsked.reset();
    timer.setPeriod(400);
    pumpFor(100);
    const DWORD placed = GetTickCount();
    timer.armOnce(120ms);
    ASSERT_TRUE(pumpUntil([this] { return events.size() >= 3; }, 2000));
    const long first = static_cast<long>(events[0] - placed);
    EXPECT_GE(first, 115);
    EXPECT_LT(first, 260);  // the period alone would come at 300
    for (std::size_t i = 1; i < events.size(); ++i) {
        const long gap = static_cast<long>(events[i] - events[i - 1]);
        EXPECT_GE(gap, 395) << i;
        EXPECT_LT(gap, 560) << i;
    }
    if (GetParam().coalescable) {
        EXPECT_EQ(coalescingAsked, std::optional<ULONG>(0xFFFFFFFF)) << "TIMERV_NO_COALESCING";
    } else {
        EXPECT_FALSE(coalescingAsked);
    }
}

// The system's move loop of a drag waits for messages only, not on the waitable timer: the
// events armed each time must still come, about as often, while the form is dragged.
TEST_P(OneShotPaths, EventsArmedEachTimeGoOnDuringADrag) {
    std::vector<DWORD> moveLoop;  // GetTickCount at WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE
    form.setMessageObserver([&moveLoop](UINT message, WPARAM, LPARAM) {
        if (message == WM_ENTERSIZEMOVE || message == WM_EXITSIZEMOVE) {
            moveLoop.push_back(GetTickCount());
        }
    });
    timer.setPeriod(1000);
    rearm = 40ms;
    timer.armOnce(40ms);
    ASSERT_TRUE(pumpUntil([this] { return events.size() >= 3; }, 1000));
    POINT from{150, 80};
    ClientToScreen(form.handle(), &from);
    ASSERT_TRUE(dragMouse(from, POINT{from.x + 60, from.y + 40}, 25));
    ASSERT_EQ(moveLoop.size(), 2u) << "no modal move loop ran";
    const auto during = std::count_if(events.begin(), events.end(), [&](DWORD at) {
        return at >= moveLoop[0] && at <= moveLoop[1];
    });
    const long loopMs = static_cast<long>(moveLoop[1] - moveLoop[0]);
    EXPECT_GE(during, loopMs / 40 - 3) << "in a move loop of " << loopMs << " ms";
    for (std::size_t i = 1; i < events.size(); ++i) {
        EXPECT_LT(static_cast<long>(events[i] - events[i - 1]), 160) << i;
    }
}

// Every event arms the next, as the clock does, and from then on the system refuses every
// arm and every window timer: the events fall back to the period, and the interval armed last
// never goes on firing. Each refusal is traced.
TEST_P(OneShotPaths, APersistentlyRefusedArmNeverFiresFasterThanThePeriod) {
    std::vector<std::wstring> traces;
    const ScopedTraceSink sink([&traces](std::wstring_view line) { traces.emplace_back(line); });
    timer.setPeriod(300);
    timer.armOnce(30ms);
    rearm = 30ms;
    const RefusedSetTimer refused(INT_MAX);
    ASSERT_TRUE(refused.installed());
    ASSERT_TRUE(pumpUntil([this] { return events.size() >= 4; }, 2500));
    EXPECT_TRUE(timer.running());
    for (std::size_t i = 1; i < events.size(); ++i) {
        EXPECT_GE(static_cast<long>(events[i] - events[i - 1]), 295) << i;
    }
    EXPECT_GE(traces.size(), 3u);
    for (const std::wstring& line : traces) {
        EXPECT_NE(line.find(L"failed"), std::wstring::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, OneShotPaths, ::testing::ValuesIn(kOneShotPaths),
                         [](const auto& info) { return std::string(info.param.name); });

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
