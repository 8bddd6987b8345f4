// The clock as the process runs it, in-process: the created handler's result, what reaches
// the screen while it runs, the exit hook, how it follows a restarted shell and changes of the
// system time or zone, and where its ticks fall.
#include "app/clock_app_win.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "clockface/desktop_win.h"
#include "clockface/face_texts.h"
#include "clockface/system_clock_win.h"
#include "tests/support/fake_face.h"
#include "tests/support/recording_face.h"
#include "tests/support/stand_in_shell_win.h"
#include "tests/support/win_harness.h"
#include "toolkit/handles.h"
#include "toolkit/trace.h"

namespace deskclock {
namespace {

// Whether the clock has its finished look: the see-through background and its colour key,
// the four text colours and the white rule, all set at the end of the created handler.
bool lookIsFinished(ClockApp& app) {
    ClockWindow& window = app.window();
    const ClockWindow& parts = window;
    const Settings& settings = app.settings();
    COLORREF key = 0;
    DWORD flags = 0;
    const bool keyed = GetLayeredWindowAttributes(window.handle(), &key, nullptr, &flags) &&
                       key == kSeeThroughColor && (flags & LWA_COLORKEY) != 0;
    return keyed && parts.form().backgroundColor() == kSeeThroughColor &&
           parts.label(FacePart::timeLabel).textColor() == toColorRef(settings.timeColor) &&
           parts.label(FacePart::weekdayLabel).textColor() == toColorRef(settings.weekColor) &&
           parts.label(FacePart::dateLabel).textColor() == toColorRef(settings.yearColor) &&
           parts.label(FacePart::lunarLabel).textColor() == toColorRef(settings.lunarColor) &&
           parts.separatorLine().backgroundColor() == RGB(255, 255, 255);
}

// Watches the clock's window while it is being created: each time its pixels have changed
// while it is visible, whatever drew them, notes the message being handled then and whether
// the look was finished. Looks before and after every message sent to the window or its
// children, through the thread's window-procedure hooks.
class DrawRecorder {
public:
    struct Draw {
        UINT message;
        bool finished;
    };

    explicit DrawRecorder(ClockApp& app) : app_(app) {
        active_ = this;
        before_ = SetWindowsHookExW(WH_CALLWNDPROC, beforeMessage, nullptr, GetCurrentThreadId());
        after_ = SetWindowsHookExW(WH_CALLWNDPROCRET, afterMessage, nullptr, GetCurrentThreadId());
    }
    DrawRecorder(const DrawRecorder&) = delete;
    DrawRecorder& operator=(const DrawRecorder&) = delete;
    ~DrawRecorder() {
        UnhookWindowsHookEx(before_);
        UnhookWindowsHookEx(after_);
        active_ = nullptr;
    }

    bool hooked() const { return before_ && after_; }
    const std::vector<Draw>& draws() const { return draws_; }
    // The four labels' texts when the window was first seen visible.
    const std::optional<std::vector<Text>>& textsWhenShown() const { return textsWhenShown_; }

private:
    static LRESULT CALLBACK beforeMessage(int code, WPARAM wParam, LPARAM lParam) {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION) active_->look(sent->hwnd, sent->message);
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static LRESULT CALLBACK afterMessage(int code, WPARAM wParam, LPARAM lParam) {
        const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (code == HC_ACTION) active_->look(sent->hwnd, sent->message);
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    void look(HWND target, UINT message) {
        const HWND form = app_.window().handle();
        if (!form || (target != form && !IsChild(form, target))) return;
        if (!IsWindowVisible(form)) return;
        if (!textsWhenShown_) {
            const ClockWindow& parts = app_.window();
            textsWhenShown_ = {
                parts.label(FacePart::timeLabel).text(), parts.label(FacePart::weekdayLabel).text(),
                parts.label(FacePart::dateLabel).text(), parts.label(FacePart::lunarLabel).text()};
        }
        tk::testing::Pixels now = tk::testing::Pixels::capture(form);
        const RECT all{0, 0, now.width(), now.height()};
        if (!last_ || !now.sameIn(*last_, all)) {
            if (last_) draws_.push_back({message, lookIsFinished(app_)});
            last_ = std::move(now);
        }
    }

    static inline DrawRecorder* active_ = nullptr;
    ClockApp& app_;
    HHOOK before_ = nullptr;
    HHOOK after_ = nullptr;
    std::optional<tk::testing::Pixels> last_;  // the window as first seen visible, then each change
    std::vector<Draw> draws_;
    std::optional<std::vector<Text>> textsWhenShown_;
};

int hourOf(const Text& timeText) { return std::atoi(timeText.c_str()); }

// One app's run in a test: the queue is clean when it starts and, however the test ends, the
// window is destroyed and the quit request its end posts is dropped, so the next test starts
// clean. Every app test holds one.
class AppTestRun {
public:
    explicit AppTestRun(ClockApp& app) : app_(app) { tk::testing::dropPendingQuit(); }
    AppTestRun(const AppTestRun&) = delete;
    AppTestRun& operator=(const AppTestRun&) = delete;
    ~AppTestRun() {
        if (app_.window().exists()) DestroyWindow(app_.window().handle());
        tk::testing::dropPendingQuit();
    }

private:
    ClockApp& app_;
};

class ClockAppTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app.start()); }

    SystemClock clock;
    ClockApp app{clock};
    AppTestRun run{app};
    const ClockWindow& parts = app.window();
};

TEST_F(ClockAppTest, TheCreatedHandlerLeavesAConfiguredClock) {
    ClockWindow& window = app.window();
    EXPECT_TRUE(IsWindowVisible(window.handle()));
    EXPECT_EQ(parts.tickTimer().period(), 1000);
    EXPECT_TRUE(parts.tickTimer().running());
    EXPECT_EQ(parts.form().backgroundColor(), RGB(128, 128, 128));
    EXPECT_NE(GetWindowLongW(window.handle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    EXPECT_EQ(parts.separatorLine().backgroundColor(), RGB(255, 255, 255));
    EXPECT_EQ(parts.label(FacePart::timeLabel).textColor(),
              RGB(255, 255, 255));                                   // no config.ini: white
    EXPECT_NE(parts.label(FacePart::timeLabel).text(), "19:33:30");  // the first tick replaced it
    EXPECT_FALSE(app.settings().configPath.empty());
    EXPECT_EQ(parts.textCache().lastDateText, dateTextOf(clock.now()));
}

// A Saturday, 7 ms into the second.
testing::FakeClock aSaturdayMorning() {
    return testing::FakeClock{DateTime{2024, 3, 9, 9, 5, 7, 7, 7}};
}

// The created handler's steps, in their order, as the face is asked to take them: a step
// moved, dropped or added fails here. The colours are those just loaded from the settings.
TEST(ClockAppStartTest, TheCreatedHandlerTakesItsStepsInOrder) {
    testing::FakeClock clock = aSaturdayMorning();
    testing::RecordingFace face{[&clock] { return clock.current; }};
    ClockApp app{clock, face};
    const AppTestRun run{app};
    ASSERT_TRUE(app.start());
    using Step = testing::RecordingFace::Step;
    const std::vector<Step>& steps = face.steps;
    const Settings& settings = app.settings();
    const long seeThrough = RGB(128, 128, 128);
    const std::vector<Step> expected{
        {"typeface", static_cast<long>(settings.font.size())},
        {"scale", settings.scale},
        {"place", 0},
        {"attach", 0},
        {"tick", 0},
        {"timer period", 1000},
        {"next tick", 995},  // 2 ms after the next second, from 9:05:07.007
        {"background", seeThrough},
        {"colour key", seeThrough},
        {"time colour", static_cast<long>(settings.timeColor)},
        {"weekday colour", static_cast<long>(settings.weekColor)},
        {"date colour", static_cast<long>(settings.yearColor)},
        {"lunar colour", static_cast<long>(settings.lunarColor)},
        {"rule colour", static_cast<long>(RGB(255, 255, 255))},
    };
    EXPECT_EQ(steps, expected);
    EXPECT_NE(settings.timeColor, 0u) << "the colours came before the settings were loaded";
}

// The window is first seen with the first tick's texts, not the layout's, with a shell (which
// shows it from inside the created handler) and without one.
TEST(ClockAppStartTest, FirstShownWithTheFirstTicksTexts) {
    for (const bool withShell : {false, true}) {
        SCOPED_TRACE(withShell ? "with a shell" : "without a shell");
        std::optional<testing::StandInShell> shell;
        if (withShell) shell.emplace().build(testing::ShellLayout::progman);
        testing::FakeClock clock = aSaturdayMorning();
        ClockApp app{clock};
        const AppTestRun run{app};
        std::optional<std::vector<Text>> shown;
        {
            DrawRecorder recorder(app);
            ASSERT_TRUE(recorder.hooked());
            ASSERT_TRUE(app.start());
            shown = recorder.textsWhenShown();
        }
        ASSERT_TRUE(shown) << "the window was never shown";
        EXPECT_EQ(GetWindow(app.window().handle(), GW_OWNER) != app.window().form().hiddenOwner(),
                  withShell);
        EXPECT_EQ((*shown)[0], "9:05:07");
        EXPECT_EQ((*shown)[1], weekdayTextOf(7));
        EXPECT_EQ((*shown)[2], "2024-03-09");
        EXPECT_EQ((*shown)[3], formatLunarText(GregorianDate{2024, 3, 9}, kLunarLabelFormat));
        EXPECT_NE((*shown)[3], kLunarLabelInitialText);
    }
}

// With a desktop shell, the attachment shows the window inside the created handler, before
// the first tick, the see-through background, the colour key and the text colours. Nothing
// may be drawn on the visible window until all of them are set: no system-coloured
// background, no texts in the default black. Once the first paints are done, every text
// stands on the see-through background in its colour.
TEST(ClockAppStartTest, WithAShellNothingIsDrawnBeforeTheLookIsFinished) {
    testing::StandInShell shell;
    const HWND iconView = shell.build(testing::ShellLayout::progman);
    SystemClock clock;
    ClockApp app{clock};
    const AppTestRun run{app};
    std::vector<DrawRecorder::Draw> draws;
    {
        DrawRecorder recorder(app);
        ASSERT_TRUE(recorder.hooked());
        ASSERT_TRUE(app.start());
        draws = recorder.draws();
    }
    ClockWindow& window = app.window();
    const ClockWindow& parts = window;
    ASSERT_EQ(GetWindow(window.handle(), GW_OWNER), GetAncestor(iconView, GA_ROOT));
    EXPECT_TRUE(IsWindowVisible(window.handle()));
    EXPECT_NE(GetActiveWindow(), window.handle()) << "showing it activated it";
    EXPECT_FALSE(draws.empty()) << "nothing was drawn while the window was visible";
    for (const DrawRecorder::Draw& draw : draws) {
        EXPECT_TRUE(draw.finished)
            << "drawn before the look was finished, in message 0x" << std::hex << draw.message;
    }

    const HWND form = window.handle();
    EXPECT_TRUE(tk::testing::pumpUntil(
        [] { return (HIWORD(GetQueueStatus(QS_PAINT)) & QS_PAINT) == 0; }, 2000));
    const tk::testing::Pixels shown = tk::testing::Pixels::capture(form);
    EXPECT_EQ(shown.at(1, 1), kSeeThroughColor);
    const Settings& settings = app.settings();
    const std::vector<std::pair<const tk::Label*, Color>> labels{
        {&parts.label(FacePart::timeLabel), settings.timeColor},
        {&parts.label(FacePart::weekdayLabel), settings.weekColor},
        {&parts.label(FacePart::dateLabel), settings.yearColor},
        {&parts.label(FacePart::lunarLabel), settings.lunarColor}};
    for (const auto& [label, color] : labels) {
        const RECT area = tk::testing::rectInParent(label->handle());
        const COLORREF ink = toColorRef(color);
        EXPECT_GE(shown.count(area, [ink](COLORREF pixel) { return pixel == ink; }), 10)
            << "no text in its colour at " << area.left << "," << area.top;
    }
}

TEST_F(ClockAppTest, TheExitHookReleasesTheTextsHeldForTheRun) {
    app.releaseCachedTexts();
    const ClockTextCache& cache = parts.textCache();
    EXPECT_TRUE(cache.lastWeekdayText.empty());
    EXPECT_TRUE(cache.lastDateText.empty());
    EXPECT_TRUE(cache.lastLunarText.empty());
    EXPECT_TRUE(app.settings().configPath.empty());
    EXPECT_TRUE(app.settings().pos.empty());
}

TEST_F(ClockAppTest, TheTimeIsTheSystemsLocalTimeWhateverTzSays) {
    // A C runtime clock takes TZ over the system's zone; the clock must not. "XYZ-5" is five
    // hours east of UTC for the runtime, and most likely not the system's zone.
    _putenv("TZ=XYZ-5");
    _tzset();
    SendMessageW(app.window().handle(), WM_TIMECHANGE, 0, 0);
    const int shown = hourOf(parts.label(FacePart::timeLabel).text());
    SYSTEMTIME local{};
    GetLocalTime(&local);
    _putenv("TZ=");
    _tzset();
    EXPECT_TRUE(shown == local.wHour || (shown + 1) % 24 == local.wHour)
        << "shows hour " << shown << ", the system's local hour is " << local.wHour;
}

TEST(ClockAppTicks, FallJustAfterTheStartOfEachSecond) {
    // Started half-way through a second: a timer counted from the start would tick there.
    SystemClock clock;
    ASSERT_TRUE(tk::testing::pumpUntil([&] { return clock.now().millisecond >= 450; }, 2000));
    ASSERT_TRUE(tk::testing::pumpUntil([&] { return clock.now().millisecond < 550; }, 2000));
    ClockApp app{clock};
    const AppTestRun run{app};
    const ClockWindow& parts = app.window();
    ASSERT_TRUE(app.start());
    std::vector<int> flips;  // millisecond of the wall clock when the time text changed
    Text last = parts.label(FacePart::timeLabel).text();
    tk::testing::pumpUntil(
        [&] {
            if (parts.label(FacePart::timeLabel).text() != last) {
                flips.push_back(clock.now().millisecond);
                last = parts.label(FacePart::timeLabel).text();
            }
            return flips.size() >= 4;
        },
        6000);
    EXPECT_EQ(parts.tickTimer().period(), 1000);
    ASSERT_EQ(flips.size(), 4u);
    // Wine's timers and a busy machine add some milliseconds; a tick left at the start phase
    // would be 450 or more.
    for (int millisecond : flips) EXPECT_LT(millisecond, 150) << "a flip came late in its second";
}

// A clock that reads `before` until the time label shows its second, then `after`: the text
// is read on one side of a boundary and the next tick placed on the other.
class ClockThatMovesOnceShown final : public ClockSource {
public:
    DateTime before, after;
    std::function<bool()> shown;
    DateTime now() override { return shown && shown() ? after : before; }
};

// The next tick is placed from the second the time label shows. Read at 12:00:00.999 and
// placed at 12:00:01.000, it comes 2 ms later; placed from the later reading alone it would
// come at 12:00:02.002, and 12:00:01 would never be shown. A timer that fired early (Windows'
// may, by one timer interrupt) shows its second again and comes back just after the boundary.
TEST(ClockAppTicks, TheNextIsPlacedFromTheShownSecond) {
    struct Case {
        int shownMillisecond;
        DateTime placedAt;
        long delay;
    };
    const Case cases[] = {
        {999, DateTime{2024, 3, 9, 12, 0, 1, 7, 0}, 2},
        {990, DateTime{2024, 3, 9, 12, 0, 0, 7, 991}, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownMillisecond);
        ClockThatMovesOnceShown clock;
        clock.before = DateTime{2024, 3, 9, 12, 0, 0, 7, c.shownMillisecond};
        clock.after = c.placedAt;
        ClockWindow* window = nullptr;
        testing::RecordingFace face{[&window] { return window->tick(); }};  // the real tick
        ClockApp app{clock, face};
        const AppTestRun run{app};
        window = &app.window();
        const ClockWindow& parts = *window;
        clock.shown = [&parts] { return parts.label(FacePart::timeLabel).text() == "12:00:00"; };
        ASSERT_TRUE(app.start());
        std::vector<long> placed;
        for (const auto& [step, value] : face.steps) {
            if (step == "next tick") placed.push_back(value);
        }
        EXPECT_EQ(placed, std::vector<long>{c.delay});
    }
}

RECT windowRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// The session's screen is one monitor at 96 dpi; WM_DPICHANGED is sent as the system sends it
// when the clock is dragged onto a monitor of another scale, or its monitor's scale changes.
TEST_F(ClockAppTest, ADpiChangeOutsideADragLaysOutAndPlacesTheClockAgain) {
    const HWND clock = app.window().handle();
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    RECT suggested{100, 120, 538, 251};
    SendMessageW(clock, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
    const RECT r = windowRect(clock);
    EXPECT_EQ(app.window().dpi(), 144);
    EXPECT_EQ(r.right - r.left, 438);
    EXPECT_EQ(r.bottom - r.top, 131);
    // Not dragged: centred (no config.ini) for its new size, not at the suggestion.
    EXPECT_EQ(r.left, (screenWidth - 438) / 2);
    EXPECT_EQ(r.top, (screenHeight - 131) / 2);
}

TEST_F(ClockAppTest, ADraggedClockKeepsItsPlaceButStaysOnTheScreen) {
    const HWND clock = app.window().handle();
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // A drag onto a monitor of 144 dpi: the move loop brackets it.
    SendMessageW(clock, WM_ENTERSIZEMOVE, 0, 0);
    RECT suggested{100, 120, 538, 251};
    SendMessageW(clock, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
    SendMessageW(clock, WM_EXITSIZEMOVE, 0, 0);
    RECT r = windowRect(clock);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 120);
    EXPECT_EQ(r.right - r.left, 438);

    SendMessageW(clock, WM_DISPLAYCHANGE, 32, MAKELPARAM(screenWidth, screenHeight));
    r = windowRect(clock);
    EXPECT_EQ(r.left, 100) << "a display change moved a dragged clock that is on the screen";
    EXPECT_EQ(r.top, 120);

    // As if the screen had shrunk under it: the clock lies past the bottom-right corner.
    SetWindowPos(clock, nullptr, screenWidth - 10, screenHeight + 40, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(clock, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
    r = windowRect(clock);
    EXPECT_EQ(r.left, screenWidth - 438);
    EXPECT_EQ(r.top, screenHeight - 131);
}

// The system sends WM_DPICHANGED; one that comes through the queue was posted by another
// program, whose lParam is no rectangle of this process (0x10 once crashed the clock). Each is
// dropped with a trace, even one that holds a rectangle here, and the clock stays as it was.
TEST_F(ClockAppTest, APostedDpiChangeIsDroppedAndTraced) {
    const HWND clock = app.window().handle();
    RECT here{100, 120, 538, 251};
    const struct {
        const char* what;
        LPARAM lParam;
    } posted[] = {
        {"no rectangle", 0},
        {"0x10", 0x10},
        {"0x1234", 0x1234},
        {"a rectangle of this process", reinterpret_cast<LPARAM>(&here)},
    };
    for (const auto& p : posted) {
        SCOPED_TRACE(p.what);
        std::vector<std::wstring> traces;
        const tk::ScopedTraceSink sink(
            [&traces](std::wstring_view line) { traces.emplace_back(line); });
        const RECT before = windowRect(clock);
        PostMessageW(clock, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(144, 144), p.lParam);
        ASSERT_TRUE(tk::testing::pumpUntil([&traces] { return !traces.empty(); }, 2000));
        EXPECT_NE(traces.front().find(L"WM_DPICHANGED"), std::wstring::npos) << traces.front();
        const RECT after = windowRect(clock);
        EXPECT_TRUE(EqualRect(&before, &after));
        EXPECT_EQ(app.window().dpi(), 96);
    }
}

// The screens change while the user drags the clock: it stays under the cursor, and the
// screen rules apply once the drag ends.
TEST_F(ClockAppTest, ADisplayChangeDuringADragWaitsForItsEnd) {
    const HWND clock = app.window().handle();
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    SendMessageW(clock, WM_ENTERSIZEMOVE, 0, 0);
    // The drag has taken it partly past the right edge.
    SetWindowPos(clock, nullptr, screenWidth - 100, 40, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(clock, WM_DISPLAYCHANGE, 32, MAKELPARAM(screenWidth, screenHeight));
    RECT r = windowRect(clock);
    EXPECT_EQ(r.left, screenWidth - 100) << "moved from under the cursor during the drag";
    EXPECT_EQ(r.top, 40);
    SendMessageW(clock, WM_EXITSIZEMOVE, 0, 0);
    r = windowRect(clock);
    EXPECT_EQ(r.left, screenWidth - 292) << "not brought onto the screen once the drag ended";
    EXPECT_EQ(r.top, 40);
}

// The marks that name a clock's window as its folder's are taken off before the window goes:
// the system keeps a window's properties until they are removed.
class MarksWhenDestroyed {
public:
    MarksWhenDestroyed() {
        hook_ = SetWindowsHookExW(WH_CALLWNDPROC, seen, nullptr, GetCurrentThreadId());
        marks_.clear();
    }
    MarksWhenDestroyed(const MarksWhenDestroyed&) = delete;
    MarksWhenDestroyed& operator=(const MarksWhenDestroyed&) = delete;
    ~MarksWhenDestroyed() { UnhookWindowsHookEx(hook_); }
    // For each form destroyed: how many of the two marks it still had.
    const std::vector<int>& marks() const { return marks_; }

private:
    static LRESULT CALLBACK seen(int code, WPARAM wParam, LPARAM lParam) {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        wchar_t name[32] = {};
        if (code == HC_ACTION && sent->message == WM_NCDESTROY &&
            GetClassNameW(sent->hwnd, name, 32) && std::wstring_view(name) == L"tk.Form") {
            marks_.push_back((GetPropW(sent->hwnd, L"deskclock.folder") ? 1 : 0) +
                             (GetPropW(sent->hwnd, L"deskclock.started") ? 1 : 0));
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline std::vector<int> marks_;
    HHOOK hook_ = nullptr;
};

TEST(ClockAppRunTest, TheMarksOfTheClockGoBeforeItsWindow) {
    tk::testing::dropPendingQuit();
    const MarksWhenDestroyed watcher;
    SystemClock clock;
    ClockApp app{clock};
    static ClockApp* running = nullptr;
    running = &app;
    // Closed once its message loop runs, as by Escape.
    const UINT_PTR timer = SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR, DWORD) {
        if (running->window().exists()) PostMessageW(running->window().handle(), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(app.run(), 0);
    KillTimer(nullptr, timer);
    running = nullptr;
    EXPECT_EQ(watcher.marks(), std::vector<int>{0}) << "the window went with its marks on";
}

// A clock.exe started from this test's own folder, the clock a user already has running there;
// closed and removed again at the end.
class ClockRunningBesideThisTest {
public:
    ClockRunningBesideThisTest() : process_(start(copy_)) {
        if (process_.valid()) {
            tk::testing::pumpUntil([this] { return (window_ = visibleWindow()) != nullptr; },
                                   10000);
        }
    }
    ClockRunningBesideThisTest(const ClockRunningBesideThisTest&) = delete;
    ClockRunningBesideThisTest& operator=(const ClockRunningBesideThisTest&) = delete;
    ~ClockRunningBesideThisTest() {
        if (process_.valid()) {
            if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
            if (WaitForSingleObject(process_.get(), 5000) != WAIT_OBJECT_0) {
                TerminateProcess(process_.get(), 1);
                WaitForSingleObject(process_.get(), 5000);
            }
        }
        DeleteFileW(copy_.c_str());
    }

    HWND window() const { return window_; }
    HANDLE process() const { return process_.get(); }

private:
    HWND visibleWindow() const {
        struct Search {
            DWORD processId;
            HWND found;
        } search{processId_, nullptr};
        EnumWindows(
            [](HWND window, LPARAM lParam) {
                auto& s = *reinterpret_cast<Search*>(lParam);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner != s.processId || !IsWindowVisible(window)) return TRUE;
                s.found = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // Copies the build's clock.exe to `copy` and starts it there; its process, or none.
    HANDLE start(const std::wstring& copy) {
        if (!CopyFileW(tk::testing::besideThisTest(DESKCLOCK_CLOCK_EXE_FROM_TESTS).c_str(),
                       copy.c_str(), FALSE)) {
            ADD_FAILURE() << "clock.exe not copied here: " << GetLastError();
            return nullptr;
        }
        std::wstring command = L"\"" + copy + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        if (!tk::testing::createProcessRetryingStartUp([&] {
                return CreateProcessW(copy.c_str(), command.data(), nullptr, nullptr, FALSE, 0,
                                      nullptr, nullptr, &startup, &started);
            })) {
            ADD_FAILURE() << "clock.exe did not start: " << GetLastError();
            return nullptr;
        }
        CloseHandle(started.hThread);
        processId_ = started.dwProcessId;
        return started.hProcess;
    }

    const std::wstring copy_ = tk::testing::besideThisTest(L"clock.exe");
    DWORD processId_ = 0;
    const tk::KernelHandle process_;
    HWND window_ = nullptr;
};

// A second start from the folder of a running clock whose own window cannot be made ends with 1
// and leaves the running clock as it was: the user is never left without a clock.
TEST(ClockAppRunTest, ASecondStartWithoutAWindowLeavesTheRunningClockAlone) {
    const ClockRunningBesideThisTest running;
    ASSERT_NE(running.window(), nullptr) << "the running clock shows no window";
    std::wstring command = L"\"" + tk::testing::besideThisTest(L"windowless_clock.exe") + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(tk::testing::createProcessRetryingStartUp([&] {
        return CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &started);
    })) << GetLastError();
    CloseHandle(started.hThread);
    const tk::KernelHandle second(started.hProcess);
    ASSERT_EQ(WaitForSingleObject(second.get(), 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = 0;
    GetExitCodeProcess(second.get(), &code);
    EXPECT_EQ(code, 1u);
    // A clock told to close does so within milliseconds; the second start would have waited
    // for it to end before it ended itself.
    EXPECT_EQ(WaitForSingleObject(running.process(), 500), static_cast<DWORD>(WAIT_TIMEOUT))
        << "the running clock ended";
    EXPECT_TRUE(IsWindowVisible(running.window()));
}

}  // namespace
}  // namespace deskclock
