// The clock as the process runs it, in-process: the created handler's result, the exit hook,
// how it follows a restarted shell and changes of the system time or zone, and where its
// ticks fall.
#include "app/clock_app_win.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "clockface/system_clock_win.h"
#include "win_harness.h"

namespace deskclock {
namespace {

// A desktop shell's windows: "Progman" holding the "SHELLDLL_DefView" icon view.
struct ShellWindows {
    HWND progman = nullptr;
    HWND view = nullptr;

    ShellWindows() {
        for (const wchar_t* name : {L"Progman", L"SHELLDLL_DefView"}) tk::testing::registerPlainClass(name);
        progman = CreateWindowExW(WS_EX_NOACTIVATE, L"Progman", L"", WS_POPUP | WS_VISIBLE, 0, 0,
                                  30, 30, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        view = CreateWindowExW(0, L"SHELLDLL_DefView", L"", WS_CHILD | WS_VISIBLE, 0, 0, 30, 30,
                               progman, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ShellWindows(const ShellWindows&) = delete;
    ShellWindows& operator=(const ShellWindows&) = delete;
    ~ShellWindows() { DestroyWindow(progman); }
};

int hourOf(const Text& timeText) { return std::atoi(timeText.c_str()); }

class ClockAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        tk::testing::dropPendingQuit();
        ASSERT_TRUE(app.start());
    }
    void TearDown() override {
        DestroyWindow(app.window().handle());
        tk::testing::dropPendingQuit();
    }

    SystemClock clock;
    ClockApp app{clock};
};

TEST_F(ClockAppTest, TheCreatedHandlerLeavesAConfiguredClock) {
    ClockWindow& window = app.window();
    EXPECT_TRUE(IsWindowVisible(window.handle()));
    EXPECT_EQ(window.tickTimer.period(), 1000);
    EXPECT_TRUE(window.tickTimer.running());
    EXPECT_EQ(window.form.backgroundColor(), RGB(128, 128, 128));
    EXPECT_NE(GetWindowLongW(window.handle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    EXPECT_EQ(window.separatorLine.backgroundColor(), RGB(255, 255, 255));
    EXPECT_EQ(window.timeLabel.textColor(), RGB(255, 255, 255));  // no config.ini: white
    EXPECT_NE(window.timeLabel.text(), "19:33:30");  // the first tick replaced it
    EXPECT_FALSE(app.settings().configPath.empty());
    EXPECT_EQ(window.tick().cache().lastDateText, dateTextOf(clock.now()));
}

TEST_F(ClockAppTest, TheExitHookReleasesTheTextsHeldForTheRun) {
    app.releaseCachedTexts();
    const ClockTextCache& cache = app.window().tick().cache();
    EXPECT_TRUE(cache.lastWeekdayText.empty());
    EXPECT_TRUE(cache.lastDateText.empty());
    EXPECT_TRUE(cache.lastLunarText.empty());
    EXPECT_TRUE(app.settings().configPath.empty());
    EXPECT_TRUE(app.settings().pos.empty());
}

TEST_F(ClockAppTest, ARestartedShellGetsTheClockBackEachTime) {
    const HWND clockWindow = app.window().handle();
    RECT before{};
    GetWindowRect(clockWindow, &before);
    const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    for (int restart = 0; restart < 3; ++restart) {
        ShellWindows shell;
        SendMessageW(clockWindow, taskbarCreated, 0, 0);
        EXPECT_EQ(GetWindow(clockWindow, GW_OWNER), shell.view) << "restart " << restart;
        EXPECT_NE(GetActiveWindow(), clockWindow);
        EXPECT_TRUE(IsWindowVisible(clockWindow));
        // The shell goes away with its icon view; the clock stays.
    }
    EXPECT_TRUE(IsWindow(clockWindow));
    RECT after{};
    GetWindowRect(clockWindow, &after);
    EXPECT_TRUE(EqualRect(&before, &after));
    EXPECT_EQ(app.window().tickTimer.period(), 1000);
}

TEST_F(ClockAppTest, TheTimeIsTheSystemsLocalTimeWhateverTzSays) {
    // A C runtime clock takes TZ over the system's zone; the clock must not. "XYZ-5" is five
    // hours east of UTC for the runtime, and most likely not the system's zone.
    _putenv("TZ=XYZ-5");
    _tzset();
    SendMessageW(app.window().handle(), WM_TIMECHANGE, 0, 0);
    const int shown = hourOf(app.window().timeLabel.text());
    SYSTEMTIME local{};
    GetLocalTime(&local);
    _putenv("TZ=");
    _tzset();
    EXPECT_TRUE(shown == local.wHour || (shown + 1) % 24 == local.wHour)
        << "shows hour " << shown << ", the system's local hour is " << local.wHour;
}

TEST(ClockAppTicks, FallJustAfterTheStartOfEachSecond) {
    // Started half-way through a second: a timer counted from the start would tick there.
    tk::testing::dropPendingQuit();
    SystemClock clock;
    ASSERT_TRUE(tk::testing::pumpUntil([&] { return clock.now().millisecond >= 450; }, 2000));
    ASSERT_TRUE(tk::testing::pumpUntil([&] { return clock.now().millisecond < 550; }, 2000));
    ClockApp app{clock};
    ASSERT_TRUE(app.start());
    std::vector<int> flips;  // millisecond of the wall clock when the time text changed
    Text last = app.window().timeLabel.text();
    tk::testing::pumpUntil([&] {
        if (app.window().timeLabel.text() != last) {
            flips.push_back(clock.now().millisecond);
            last = app.window().timeLabel.text();
        }
        return flips.size() >= 4;
    }, 6000);
    DestroyWindow(app.window().handle());
    tk::testing::dropPendingQuit();
    ASSERT_EQ(flips.size(), 4u);
    EXPECT_EQ(app.window().tickTimer.period(), 1000);
    // Wine's timers and a busy machine add some milliseconds; a tick left at the start phase
    // would be 450 or more.
    for (int millisecond : flips) EXPECT_LT(millisecond, 150) << "a flip came late in its second";
}

}  // namespace
}  // namespace deskclock
