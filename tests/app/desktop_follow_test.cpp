// Where the running clock lies in the window order while the desktop shell builds and rebuilds
// its windows: for each layout of the shell and after each of its moves, the clock is owned by
// the window that holds the icon view, no shell window covers it, and ordinary windows cover
// it (except while "Show desktop" raises the desktop, which raises the clock with it).
// Run under Wine's null display driver (tests/e2e/null_display.py): Win32's own z-order
// rules, with no X server feeding its stacking back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/clock_app_win.h"
#include "clockface/system_clock_win.h"
#include "tests/support/shell_thread_win.h"
#include "tests/support/win_harness.h"

namespace deskclock {
namespace {

using testing::ShellLayout;
using testing::ShellThread;
using testing::StandInShell;

// The clock checks the shell on each tick: at most one tick (1 s), with a margin for a
// machine under load. The figures are in docs/benchmarks.md.
constexpr DWORD kOneTickMs = 1500;
constexpr wchar_t kOrdinaryClass[] = L"deskclock.test.Ordinary";

std::wstring classOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

bool isAbove(HWND upper, HWND lower) {
    for (HWND w = GetWindow(lower, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV)) {
        if (w == upper) return true;
    }
    return false;
}

// An ordinary program's window over the clock's place, shown and activated.
HWND ordinaryWindowOver(HWND clock) {
    tk::testing::registerPlainClass(kOrdinaryClass);
    RECT r{};
    GetWindowRect(clock, &r);
    const HWND window =
        CreateWindowExW(0, kOrdinaryClass, L"ordinary", WS_OVERLAPPEDWINDOW, r.left - 20,
                        r.top - 20, r.right - r.left + 40, r.bottom - r.top + 40, nullptr, nullptr,
                        GetModuleHandleW(nullptr), nullptr);
    ShowWindow(window, SW_SHOW);
    StandInShell::activate(window);
    return window;
}

// What is wrong with the clock's place in the window order; empty if nothing is.
std::string wrongPlace(HWND clock, HWND view, const std::vector<HWND>& ordinary,
                       bool desktopRaised) {
    if (!IsWindowVisible(clock)) return "the clock is hidden";
    for (HWND w = GetWindow(clock, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV)) {
        const std::wstring name = classOf(w);
        if (IsWindowVisible(w) && (name == L"Progman" || name == L"WorkerW")) {
            return "a visible shell window lies over the clock";
        }
    }
    for (const HWND window : ordinary) {
        if (desktopRaised && !isAbove(clock, window))
            return "the clock did not rise with the desktop";
        if (!desktopRaised && isAbove(clock, window))
            return "the clock lies over an ordinary window";
    }
    if (GetWindow(clock, GW_OWNER) != GetAncestor(view, GA_ROOT)) {
        return "the clock's owner is not the window that holds the icon view";
    }
    return {};
}

class DesktopFollowing : public ::testing::Test {
protected:
    void SetUp() override { tk::testing::dropPendingQuit(); }
    void TearDown() override {
        for (const HWND window : ordinary) DestroyWindow(window);
        DestroyWindow(app.window().handle());
        tk::testing::dropPendingQuit();
    }

    void startOn(ShellLayout layout) {
        shell.run([&](StandInShell& s) { view = s.build(layout); });
        ASSERT_TRUE(app.start());
        clock = app.window().handle();
        // One window behind the active one: "Show desktop" ends with only the active one raised.
        ordinary = {ordinaryWindowOver(clock), ordinaryWindowOver(clock)};
    }

    // Waits at most one tick for the clock to lie where it belongs; says what is wrong if not.
    ::testing::AssertionResult followed(bool desktopRaised = false, DWORD timeoutMs = kOneTickMs) {
        std::string wrong;
        if (tk::testing::pumpUntil(
                [&] {
                    wrong = wrongPlace(clock, view, ordinary, desktopRaised);
                    return wrong.empty();
                },
                timeoutMs)) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << wrong;
    }

    ShellThread shell;
    SystemClock systemClock;
    ClockApp app{systemClock};
    HWND view = nullptr;
    HWND clock = nullptr;
    std::vector<HWND> ordinary;
};

class InEachLayout : public DesktopFollowing, public ::testing::WithParamInterface<ShellLayout> {};

TEST_P(InEachLayout, TheClockFollowsEveryMoveOfTheShell) {
    startOn(GetParam());
    EXPECT_TRUE(followed()) << "at start";
    const HWND active = ordinary.back();
    struct Move {
        const char* name;
        std::function<void(StandInShell&)> step;
        bool desktopRaised;
    };
    const Move moves[] = {
        {"the icon view moved into a WorkerW (0x052C, a slideshow)",
         [](StandInShell& s) { s.moveViewToWorkerW(); }, false},
        {"Show desktop", [](StandInShell& s) { s.showDesktop(); }, true},
        {"Show desktop ended", [&](StandInShell& s) { s.endShowDesktop(active); }, false},
        {"the WorkerWs made again (sleep)", [](StandInShell& s) { s.recreateWorkerWs(); }, false},
        {"the icon view back in Progman", [](StandInShell& s) { s.moveViewToProgman(); }, false},
        {"Show desktop again", [](StandInShell& s) { s.showDesktop(); }, true},
        {"Show desktop ended again", [&](StandInShell& s) { s.endShowDesktop(active); }, false},
    };
    for (const Move& move : moves) {
        shell.run(move.step);
        EXPECT_TRUE(followed(move.desktopRaised)) << "after " << move.name;
    }
    EXPECT_NE(GetForegroundWindow(), clock) << "following the shell activated the clock";
}

INSTANTIATE_TEST_SUITE_P(Windows, InEachLayout,
                         ::testing::Values(ShellLayout::progman, ShellLayout::workerW,
                                           ShellLayout::childWallpaper),
                         [](const ::testing::TestParamInfo<ShellLayout>& info) {
                             switch (info.param) {
                                 case ShellLayout::progman:
                                     return "ViewInProgman";
                                 case ShellLayout::workerW:
                                     return "ViewInWorkerW";
                                 case ShellLayout::childWallpaper:
                                     return "WallpaperInProgman";
                             }
                             return "";
                         });

// "Show desktop" is followed as the desktop comes to the foreground, not at the next tick.
TEST_F(DesktopFollowing, ShowDesktopIsFollowedWithoutATick) {
    startOn(ShellLayout::progman);
    ASSERT_TRUE(followed());
    app.window().startTick(0, {});  // no more ticks
    shell.run([](StandInShell& s) { s.showDesktop(); });
    EXPECT_TRUE(followed(true, 3000));
    shell.run([&](StandInShell& s) { s.endShowDesktop(ordinary.back()); });
    EXPECT_TRUE(followed(false, 3000));
}

// A drag is left alone: the clock follows the shell once the user lets go.
TEST_F(DesktopFollowing, NotWhileTheUserDragsTheClock) {
    startOn(ShellLayout::progman);
    ASSERT_TRUE(followed());
    const HWND progman = GetAncestor(view, GA_ROOT);
    SendMessageW(clock, WM_ENTERSIZEMOVE, 0, 0);
    shell.run([](StandInShell& s) { s.moveViewToWorkerW(); });
    tk::testing::pumpFor(kOneTickMs);  // a tick comes and goes; nothing to wait for
    EXPECT_EQ(GetWindow(clock, GW_OWNER), progman) << "the owner changed during the drag";
    SendMessageW(clock, WM_EXITSIZEMOVE, 0, 0);
    EXPECT_TRUE(followed(false, 0)) << "not followed as the drag ended";
}

// Another program's desktop widget that keeps itself just above the desktop: every 250 ms it
// puts itself right above the window that holds the icon view, under whatever lies there.
class NeighbourWidget {
public:
    NeighbourWidget(HWND holder, const RECT& place) {
        tk::testing::registerPlainClass(kNeighbourClass);
        window_ =
            CreateWindowExW(WS_EX_TOOLWINDOW, kNeighbourClass, L"neighbour", WS_POPUP, place.left,
                            place.top, place.right - place.left, place.bottom - place.top, nullptr,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
        current_ = window_;
        holder_ = holder;
        comeBack(nullptr, 0, 0, 0);
        timer_ = SetTimer(nullptr, 0, 250, comeBack);
    }
    NeighbourWidget(const NeighbourWidget&) = delete;
    NeighbourWidget& operator=(const NeighbourWidget&) = delete;
    ~NeighbourWidget() {
        KillTimer(nullptr, timer_);
        DestroyWindow(window_);
        current_ = nullptr;
    }

private:
    static void CALLBACK comeBack(HWND, UINT, UINT_PTR, DWORD) {
        const HWND above = GetWindow(holder_, GW_HWNDPREV);
        if (!current_ || above == current_) return;
        SetWindowPos(current_, above ? above : HWND_TOP, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }

    static constexpr wchar_t kNeighbourClass[] = L"deskclock.test.Neighbour";
    static inline HWND current_ = nullptr;
    static inline HWND holder_ = nullptr;
    HWND window_ = nullptr;
    UINT_PTR timer_ = 0;
};

// Counts the clock's own moves in the window order (its re-attachments).
class ZOrderMoves {
public:
    explicit ZOrderMoves(HWND clock) {
        clock_ = clock;
        count_ = 0;
        hook_ = SetWindowsHookExW(WH_CALLWNDPROC, seen, nullptr, GetCurrentThreadId());
    }
    ZOrderMoves(const ZOrderMoves&) = delete;
    ZOrderMoves& operator=(const ZOrderMoves&) = delete;
    ~ZOrderMoves() { UnhookWindowsHookEx(hook_); }
    int count() const { return count_; }

private:
    static LRESULT CALLBACK seen(int code, WPARAM wParam, LPARAM lParam) {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && sent->hwnd == clock_ && sent->message == WM_WINDOWPOSCHANGING &&
            !(reinterpret_cast<const WINDOWPOS*>(sent->lParam)->flags & SWP_NOZORDER)) {
            ++count_;
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline HWND clock_ = nullptr;
    static inline int count_ = 0;
    HHOOK hook_ = nullptr;
};

// A neighbour beside the clock is no reason to move it; one over it is, twice: if it keeps
// coming back, it is a neighbour on the desktop, not the shell hiding the clock, and the two
// would swap places once a second for as long as both run.
TEST_F(DesktopFollowing, ANeighbourOnTheDesktopIsNoTugOfWar) {
    startOn(ShellLayout::progman);
    ASSERT_TRUE(followed());
    RECT clockRect{};
    GetWindowRect(clock, &clockRect);
    const struct {
        const char* where;
        RECT place;
        int mostMoves;
    } neighbours[] = {
        {"beside the clock", {0, 0, 100, 60}, 0},
        {"over the clock",
         {clockRect.left + 20, clockRect.top + 10, clockRect.left + 120, clockRect.top + 70},
         2},
    };
    RECT common{};
    ASSERT_FALSE(IntersectRect(&common, &clockRect, &neighbours[0].place));
    for (const auto& n : neighbours) {
        SCOPED_TRACE(n.where);
        const NeighbourWidget neighbour(GetAncestor(view, GA_ROOT), n.place);
        const ZOrderMoves moves(clock);
        tk::testing::pumpFor(4000);  // four ticks; nothing to wait for
        EXPECT_LE(moves.count(), n.mostMoves);
    }
}

// The shell restarts (a crash, an update): "TaskbarCreated" with its new windows, or long
// before them, as a restarted shell that takes its time to build the desktop sends it.
TEST_F(DesktopFollowing, ARestartedShellGetsTheClockBackEachTime) {
    startOn(ShellLayout::progman);
    ASSERT_TRUE(followed());
    RECT before{};
    GetWindowRect(clock, &before);
    const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    for (const bool late : {false, true, false, true}) {
        SCOPED_TRACE(late ? "windows 1.5 s after the notice" : "windows before the notice");
        shell.restart();
        if (late) {
            StandInShell::announceStart();
            tk::testing::pumpFor(1500);  // the shell's own delay, not a wait for the clock
        }
        shell.run([&](StandInShell& s) { view = s.build(ShellLayout::progman); });
        if (!late) {
            SendMessageW(clock, taskbarCreated, 0, 0);
            EXPECT_TRUE(followed(false, 0)) << "not attached on the notice";
        }
        EXPECT_TRUE(followed());
        EXPECT_NE(GetActiveWindow(), clock);
    }
    RECT after{};
    GetWindowRect(clock, &after);
    EXPECT_TRUE(EqualRect(&before, &after)) << "following the shell moved the clock";
    EXPECT_EQ(app.window().tickTimer().period(), 1000);
}

}  // namespace
}  // namespace deskclock
