// The clock window as the toolkit builds it: style, owner, place, components, the created
// handler's moment, the rule, and the almanac tip.
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include "clockface/clock_tick.h"
#include "clockface/clock_window_win.h"
#include "clockface/face_fit.h"
#include "clockface/face_texts.h"
#include "clockface/lunar/almanac.h"
#include "tests/support/fake_face.h"
#include "tests/support/win_harness.h"

namespace deskclock {
namespace {

using tk::testing::Pixels;
using tk::testing::pumpFor;
using tk::testing::pumpUntil;
using tk::testing::rectInParent;

struct FaceTexts {
    Text time, weekday, date, lunar;
};

// Builds the window with a stand-in created handler that records what it finds and then runs
// the first tick. The program's own handler is tested in clock_app_test.
class ClockWindowTest : public tk::testing::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(window.create([this] { onCreated(); }));
    }

    void onCreated() {
        ++createdCalls;
        visibleDuringCreated = IsWindowVisible(window.handle()) != FALSE;
        exStyleAtCreation = GetWindowLongW(window.handle(), GWL_EXSTYLE);
        periodAtCreation = window.tickTimer().period();
        textsAtCreation = texts();
        window.tick();
    }

    FaceTexts texts() const {
        return {
            window.label(FacePart::timeLabel).text(), window.label(FacePart::weekdayLabel).text(),
            window.label(FacePart::dateLabel).text(), window.label(FacePart::lunarLabel).text()};
    }

    testing::FakeClock clock{DateTime{2024, 3, 9, 9, 5, 7, 7}};  // a Saturday
    Text pos;  // no placement mode: the centred start place
    ClockWindow window{clock, pos};
    int createdCalls = 0;
    bool visibleDuringCreated = true;
    LONG exStyleAtCreation = -1;
    int periodAtCreation = -1;
    std::optional<FaceTexts> textsAtCreation;
};

TEST_F(ClockWindowTest, IsAFramelessPopupThatCarriesSystemMenuAndMinimiseFlags) {
    const auto style = static_cast<DWORD>(GetWindowLongW(window.handle(), GWL_STYLE));
    struct Flag {
        const char* name;
        DWORD flag;
        bool set;
    };
    for (const Flag& f :
         {Flag{"WS_POPUP", WS_POPUP, true}, Flag{"WS_SYSMENU", WS_SYSMENU, true},
          Flag{"WS_MINIMIZEBOX", WS_MINIMIZEBOX, true},
          Flag{"WS_CLIPCHILDREN", WS_CLIPCHILDREN, true}, Flag{"WS_VISIBLE", WS_VISIBLE, true},
          Flag{"WS_CAPTION", WS_CAPTION, false}, Flag{"WS_BORDER", WS_BORDER, false},
          Flag{"WS_DLGFRAME", WS_DLGFRAME, false}, Flag{"WS_THICKFRAME", WS_THICKFRAME, false},
          Flag{"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX, false}, Flag{"WS_CHILD", WS_CHILD, false}}) {
        EXPECT_EQ((style & f.flag) == f.flag, f.set) << f.name;
    }
    EXPECT_EQ(GetWindowLongW(window.handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    RECT client{};
    GetClientRect(window.handle(), &client);
    EXPECT_EQ(client.right, 292) << "no frame: the client area is the whole window";
    EXPECT_EQ(client.bottom, 87);
}

TEST_F(ClockWindowTest, IsOwnedByAHiddenToolWindow) {
    const HWND owner = GetWindow(window.handle(), GW_OWNER);
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner, window.form().hiddenOwner());
    EXPECT_FALSE(IsWindowVisible(owner));
    EXPECT_NE(GetWindowLongW(owner, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
    EXPECT_EQ(GetWindow(owner, GW_OWNER), nullptr);
}

// The hidden owner keeps it off the taskbar; the tool window style keeps it out of the window
// switcher whatever the owner is later.
TEST_F(ClockWindowTest, CreatedHandlerRunsOnceOnTheHiddenWindowThenItIsShown) {
    EXPECT_EQ(createdCalls, 1);
    EXPECT_FALSE(visibleDuringCreated);
    EXPECT_EQ(exStyleAtCreation, WS_EX_TOOLWINDOW) << "a tool window; layered only later";
    EXPECT_EQ(periodAtCreation, 0) << "the timer is stopped until the handler starts it";
    EXPECT_TRUE(IsWindowVisible(window.handle()));
}

// The created handler finds the layout's own texts; what the first tick puts in their place
// before the first show is tested on the program's handler (clock_app_test).
TEST_F(ClockWindowTest, TheCreatedHandlerFindsTheLayoutsTexts) {
    ASSERT_TRUE(textsAtCreation);
    EXPECT_EQ(textsAtCreation->time, kTimeLabelInitialText);
    EXPECT_EQ(textsAtCreation->weekday, kWeekdayLabelInitialText);
    EXPECT_EQ(textsAtCreation->date, kDateLabelInitialText);
    EXPECT_EQ(textsAtCreation->lunar, kLunarLabelInitialText);
    EXPECT_EQ(window.label(FacePart::spareLabel).text(), kSpareLabelInitialText);
}

TEST_F(ClockWindowTest, OpensCentredOnTheCurrentScreen) {
    RECT placed{};
    GetWindowRect(window.handle(), &placed);
    // The half pixel is dropped: 1080 gives top 496, not 497.
    EXPECT_EQ(placed.left, (GetSystemMetrics(SM_CXSCREEN) - 292) / 2);
    EXPECT_EQ(placed.top, (GetSystemMetrics(SM_CYSCREEN) - 87) / 2);
    EXPECT_EQ(placed.right - placed.left, 292);
    EXPECT_EQ(placed.bottom - placed.top, 87);
}

TEST_F(ClockWindowTest, ComponentsSitAtTheirPlaces) {
    struct Component {
        const char* name;
        HWND handle;
        RECT place;  // left, top, right, bottom in the client area
        bool visible;
        bool transparent;
    };
    const Component components[] = {
        {"timeLabel", window.label(FacePart::timeLabel).handle(), {8, 3, 148, 43}, true, true},
        {"weekdayLabel",
         window.label(FacePart::weekdayLabel).handle(),
         {178, 3, 274, 44},
         true,
         true},
        {"separatorLine", window.separatorLine().handle(), {8, 46, 273, 47}, true, false},
        {"dateLabel", window.label(FacePart::dateLabel).handle(), {8, 52, 121, 84}, true, true},
        {"lunarLabel", window.label(FacePart::lunarLabel).handle(), {121, 53, 275, 77}, true, true},
        {"tickTimer", window.tickTimer().handle(), {0, 0, 26, 26}, false, false},
        {"lunarCalendar",
         window.componentHandle(FacePart::lunarCalendar),
         {56, 104, 296, 128},
         false,
         false},
        {"spareLabel",
         window.label(FacePart::spareLabel).handle(),
         {360, 104, 776, 152},
         false,
         true},
    };
    const auto arrow = reinterpret_cast<ULONG_PTR>(LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_EQ(GetClassLongPtrW(window.handle(), GCLP_HCURSOR), arrow) << "ClockWindow";
    for (const Component& c : components) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.handle, nullptr);
        EXPECT_EQ(GetParent(c.handle), window.handle());
        const RECT place = rectInParent(c.handle);
        EXPECT_TRUE(EqualRect(&place, &c.place))
            << place.left << "," << place.top << " " << place.right - place.left << "x"
            << place.bottom - place.top;
        EXPECT_EQ(IsWindowVisible(c.handle) != FALSE, c.visible);
        EXPECT_EQ((GetWindowLongW(c.handle, GWL_EXSTYLE) & WS_EX_TRANSPARENT) != 0, c.transparent);
        EXPECT_EQ(GetClassLongPtrW(c.handle, GCLP_HCURSOR), arrow);
    }
}

// Laid out for 144 dpi every length is 1.5 times its 96-dpi length, halves rounded up; laid
// out for 96 again, the window is exactly what it was.
TEST_F(ClockWindowTest, LaysItselfOutForADpiAndBackAgain) {
    const HWND labels[] = {
        window.label(FacePart::timeLabel).handle(), window.label(FacePart::weekdayLabel).handle(),
        window.separatorLine().handle(), window.label(FacePart::dateLabel).handle(),
        window.label(FacePart::lunarLabel).handle()};
    const RECT at144[] = {{12, 5, 222, 65},
                          {267, 5, 411, 66},
                          {12, 69, 410, 71},
                          {12, 78, 182, 126},
                          {182, 80, 413, 116}};
    RECT at96[5];
    for (int i = 0; i < 5; ++i) at96[i] = rectInParent(labels[i]);
    RECT placed{};
    GetWindowRect(window.handle(), &placed);
    tk::testing::redrawAll(window.handle());
    const Pixels before = Pixels::capture(window.handle());
    const RECT timeArea{8, 3, 148, 43};
    const auto timeInk96 = before.inkBounds(timeArea, GetSysColor(COLOR_BTNFACE));
    ASSERT_TRUE(timeInk96);

    window.layOut(144, Point{100, 120});
    RECT scaled{};
    GetWindowRect(window.handle(), &scaled);
    EXPECT_EQ(scaled.left, 100);
    EXPECT_EQ(scaled.top, 120);
    EXPECT_EQ(scaled.right - scaled.left, 438);
    EXPECT_EQ(scaled.bottom - scaled.top, 131);  // 130.5
    for (int i = 0; i < 5; ++i) {
        const RECT place = rectInParent(labels[i]);
        EXPECT_TRUE(EqualRect(&place, &at144[i])) << i << ": " << place.left << "," << place.top
                                                  << "," << place.right << "," << place.bottom;
    }
    EXPECT_EQ(window.label(FacePart::timeLabel).fontHeight(), 48);
    EXPECT_EQ(window.label(FacePart::weekdayLabel).fontHeight(), 44);  // 43.5
    EXPECT_EQ(window.label(FacePart::dateLabel).fontHeight(), 29);     // 28.5
    EXPECT_EQ(window.label(FacePart::lunarLabel).fontHeight(), 24);
    EXPECT_EQ(window.almanacTip().dpi(), 144) << "the tip keeps the old scale";
    const Pixels big = Pixels::capture(window.handle());
    const auto timeInk144 = big.inkBounds(RECT{12, 5, 222, 65}, GetSysColor(COLOR_BTNFACE));
    ASSERT_TRUE(timeInk144);
    // The glyphs are drawn at the new size, not stretched: 1.5 times as tall, within a pixel.
    const LONG height96 = timeInk96->bottom - timeInk96->top;
    const LONG height144 = timeInk144->bottom - timeInk144->top;
    EXPECT_NEAR(height144 * 2, height96 * 3, 3) << height96 << " -> " << height144;

    window.layOut(96, Point{placed.left, placed.top});
    EXPECT_EQ(window.almanacTip().dpi(), 96);
    RECT back{};
    GetWindowRect(window.handle(), &back);
    EXPECT_TRUE(EqualRect(&back, &placed));
    for (int i = 0; i < 5; ++i) {
        const RECT place = rectInParent(labels[i]);
        EXPECT_TRUE(EqualRect(&place, &at96[i])) << i;
    }
    tk::testing::redrawAll(window.handle());
    const Pixels after = Pixels::capture(window.handle());
    EXPECT_TRUE(after.sameIn(before, RECT{0, 0, 292, 87}));
}

// The layout's face keeps the layout's heights; a wide face is drawn lower, just so far that
// the widest text of each label fits its width, and back at the layout's heights again.
TEST_F(ClockWindowTest, FitsEachLabelsWidestTextToItsPlace) {
    const FacePart texts[] = {FacePart::timeLabel, FacePart::weekdayLabel, FacePart::dateLabel,
                              FacePart::lunarLabel};
    for (const FacePart part : texts) {
        EXPECT_EQ(window.label(part).fontHeight(), faceComponent(part).fontHeight);
    }
    window.setTypeface("DejaVu Sans Mono");  // wide digits: the time and date do not fit at 100%
    for (const FacePart part : texts) {
        SCOPED_TRACE(static_cast<int>(part));
        const tk::Label& label = window.label(part);
        EXPECT_LE(label.fontHeight(), faceComponent(part).fontHeight);
        const tk::LabelStyle style = label.style();
        // The face is picked for the kind of glyphs (digits, Chinese): any of the texts will do.
        LOGFONTW font = tk::labelFont(
            style, widestText(textPatternOf(part), [](std::string_view) { return 0; }));
        const auto widestAt = [&](int height) {
            font.lfHeight = -height;
            const tk::TextMeasure measure(font);
            return measure.width(widestText(
                textPatternOf(part), [&measure](std::string_view t) { return measure.width(t); }));
        };
        const int width = faceComponent(part).place.width();
        EXPECT_LE(widestAt(label.fontHeight()), width);
        if (label.fontHeight() < faceComponent(part).fontHeight) {
            EXPECT_GT(widestAt(label.fontHeight() + 1), width) << "not the largest that fits";
        }
    }
    EXPECT_LT(window.label(FacePart::timeLabel).fontHeight(), 32);
    window.setTypeface("");
    for (const FacePart part : texts) {
        EXPECT_EQ(window.label(part).fontHeight(), faceComponent(part).fontHeight);
    }
}

// A scale multiplies the monitor's dpi: 150 % of 96 dpi is the 144-dpi layout, centred, the
// tooltip's font with it; a new monitor dpi keeps the scale; 100 % is the window as it was.
TEST_F(ClockWindowTest, AScaleLaysTheWindowOutForTheScaledDpi) {
    RECT placed{};
    GetWindowRect(window.handle(), &placed);
    window.setScale(150);
    EXPECT_EQ(window.dpi(), 144);
    RECT scaled{};
    GetWindowRect(window.handle(), &scaled);
    EXPECT_EQ(scaled.right - scaled.left, 438);
    EXPECT_EQ(scaled.bottom - scaled.top, 131);
    EXPECT_EQ(scaled.left, (GetSystemMetrics(SM_CXSCREEN) - 438) / 2);
    EXPECT_EQ(scaled.top, (GetSystemMetrics(SM_CYSCREEN) - 131) / 2);
    EXPECT_EQ(window.label(FacePart::timeLabel).fontHeight(), 48);
    EXPECT_EQ(window.almanacTip().dpi(), 144);
    window.layOut(192, Point{0, 0});  // dragged onto a 200 % monitor
    EXPECT_EQ(window.dpi(), 288);
    window.layOut(96, Point{0, 0});
    window.setScale(100);
    EXPECT_EQ(window.dpi(), 96);
    RECT back{};
    GetWindowRect(window.handle(), &back);
    EXPECT_TRUE(EqualRect(&back, &placed));
}

TEST_F(ClockWindowTest, TimerEventsTickTheClock) {
    clock.current.second = 8;
    window.startTick(50, [this] { window.tick(); });
    EXPECT_TRUE(
        pumpUntil([this] { return window.label(FacePart::timeLabel).text() == "9:05:08"; }, 1000));
}

// The rule is drawn in its colour on its own row and nowhere else, whatever the text colours.
TEST_F(ClockWindowTest, RuleIsWhiteAndTurnsRed) {
    window.setTextColours(FaceColours{0, 0, 0, 0});
    window.setRuleColour(0xFFFFFF);
    pumpFor(100);
    const auto ruleOf = [this](COLORREF colour) {
        const Pixels pixels = Pixels::capture(window.handle());
        int inRule = 0;
        int elsewhere = 0;
        for (int y = 44; y <= 48; ++y) {
            for (int x = 0; x < 292; ++x) {
                if (pixels.at(x, y) != colour) continue;
                (y == 46 && x >= 8 && x <= 272 ? inRule : elsewhere) += 1;
            }
        }
        return std::pair{inRule, elsewhere};
    };
    EXPECT_EQ(ruleOf(RGB(255, 255, 255)), (std::pair{265, 0}));
    window.setRuleColour(0x0000FF);
    EXPECT_EQ(ruleOf(RGB(255, 0, 0)), (std::pair{265, 0}));
}

// Where the pointer rests: on a text's drawn pixels (the strokes or the see-through pixels
// between them) or by the rule the almanac opens, at the pointer, with the clock's day; on the
// empty area, or where another window covers the clock, it does not. Points in the client area.
class AlmanacHoverTest : public ClockWindowTest {
protected:
    void SetUp() override {
        ClockWindowTest::SetUp();
        tk::testing::moveMouse(POINT{0, 0});
        window.tick();
        pumpFor(50);
    }
    void TearDown() override { tk::testing::moveMouse(POINT{0, 0}); }

    POINT onScreen(POINT client) const {
        ClientToScreen(window.handle(), &client);
        return client;
    }
    bool tipOpen() const { return IsWindowVisible(window.almanacTip().control()) != FALSE; }
    // Rests the pointer at `client` from one tick on, long enough for the tip to open.
    bool opensAt(POINT client) {
        tk::testing::moveMouse(onScreen(client));
        window.tick();
        return pumpUntil([this] { return tipOpen(); }, 2000);
    }
    void leave() {
        tk::testing::moveMouse(POINT{0, 0});
        EXPECT_TRUE(pumpUntil([this] { return !tipOpen(); }, 2000)) << "the tip stayed";
    }
    RECT inkOf(const tk::Label& label) const {
        RECT ink = label.inkBounds();
        MapWindowPoints(label.handle(), window.handle(), reinterpret_cast<POINT*>(&ink), 2);
        return ink;
    }
};

TEST_F(AlmanacHoverTest, OpensOnTheTextsDrawnPixelsAndByTheRuleNeverOnTheEmptyArea) {
    const RECT time = inkOf(window.label(FacePart::timeLabel));
    const RECT lunar = inkOf(window.label(FacePart::lunarLabel));
    ASSERT_GT(time.right - time.left, 50) << "the time's ink";
    struct Case {
        const char* what;
        POINT at;
        bool opens;
    };
    const Case table[] = {
        {"the time's ink, top left", {time.left + 1, time.top + 1}, true},
        {"the lunar date's ink, bottom right", {lunar.right - 2, lunar.bottom - 2}, true},
        {"the rule", {100, 46}, true},
        {"three pixels above the rule", {100, 43}, true},
        {"the time label right of its ink", {time.right + 3, (time.top + time.bottom) / 2}, false},
        {"between the rows, away from the rule", {160, 50}, false},
        {"a corner", {1, 1}, false},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        if (c.opens) {
            ASSERT_TRUE(opensAt(c.at)) << "no tip";
            RECT tip{};
            GetWindowRect(window.almanacTip().control(), &tip);
            const POINT pointer = onScreen(c.at);
            EXPECT_NEAR(tip.left, pointer.x, 2) << "the tip opens at the pointer";
            EXPECT_GT(tip.top, pointer.y);
            EXPECT_LT(tip.top, pointer.y + 40);
            wchar_t text[512] = {};
            GetWindowTextW(window.almanacTip().control(), text, 512);
            EXPECT_EQ(std::wstring(text), tk::widenGbk(almanacText(GregorianDate{2024, 3, 9})));
            leave();
        } else {
            EXPECT_FALSE(opensAt(c.at)) << "a tip over the empty area";
        }
    }
    tk::testing::moveMouse(POINT{0, 0});
    pumpFor(300);
    EXPECT_FALSE(window.almanacHover().watchingOften())
        << "the watch goes on with the pointer away";
}

// A window over the clock: the pointer is on that window, not on the clock's text.
TEST_F(AlmanacHoverTest, StaysClosedWhereAnotherWindowCoversTheClock) {
    tk::testing::registerPlainClass(L"deskclock.test.Cover");
    RECT clockRect{};
    GetWindowRect(window.handle(), &clockRect);
    const HWND cover = CreateWindowExW(WS_EX_TOPMOST, L"deskclock.test.Cover", L"",
                                       WS_POPUP | WS_VISIBLE, clockRect.left, clockRect.top, 200,
                                       87, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(cover, nullptr);
    pumpFor(50);
    EXPECT_FALSE(opensAt(POINT{100, 46}));
    DestroyWindow(cover);
}

// An open tip stays while the pointer rests and tells the new day's almanac after midnight.
TEST_F(AlmanacHoverTest, AnOpenTipFollowsTheDay) {
    ASSERT_TRUE(opensAt(POINT{100, 46}));
    clock.current = DateTime{2024, 3, 10, 0, 0, 0, 1};
    window.tick();
    pumpFor(100);
    EXPECT_TRUE(tipOpen());
    wchar_t text[512] = {};
    GetWindowTextW(window.almanacTip().control(), text, 512);
    EXPECT_EQ(std::wstring(text), tk::widenGbk(almanacText(GregorianDate{2024, 3, 10})));
}

// A press on the rule closes the tip, and it does not open again while the rule drags the
// window (the system's move loop), even when the button rests still for longer than the hover
// time before the pointer moves. The drag runs along the rule: the pointer never leaves it.
TEST_F(AlmanacHoverTest, APressClosesTheTipAndItStaysClosedThroughTheDrag) {
    ASSERT_TRUE(opensAt(POINT{100, 46}));
    tk::testing::MessageSpy spy;
    spy.watch(window.almanacTip().control());
    RECT before{};
    GetWindowRect(window.handle(), &before);
    const POINT start = onScreen(POINT{100, 46});
    ASSERT_TRUE(
        tk::testing::dragMouse(start, POINT{start.x + 60, start.y}, /*steps=*/5, /*holdMs=*/1000));
    RECT after{};
    GetWindowRect(window.handle(), &after);
    ASSERT_EQ(after.left - before.left, 60) << "the rule did not drag the window";
    EXPECT_FALSE(tipOpen());
    EXPECT_EQ(spy.count(window.almanacTip().control(), TTM_TRACKACTIVATE), 1) << "only the close";
}

// What a screen reader gets from the system's accessibility objects (oleacc's standard ones, as
// for any window that answers WM_GETOBJECT by default): a name and a state.
struct ReaderView {
    std::wstring name;
    LONG state = 0;
};

std::optional<ReaderView> readerView(HWND window, LONG object) {
    // IAccessible's IID, spelled out: MinGW's import library does not carry it.
    static const IID kIAccessible = {
        0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(object), kIAccessible,
                                          reinterpret_cast<void**>(&accessible)))) {
        return std::nullopt;
    }
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    ReaderView view;
    BSTR name = nullptr;
    if (accessible->get_accName(self, &name) == S_OK && name) {
        view.name.assign(name, SysStringLen(name));
        SysFreeString(name);
    }
    VARIANT state{};
    if (SUCCEEDED(accessible->get_accState(self, &state)) && state.vt == VT_I4) {
        view.state = state.lVal;
    }
    accessible->Release();
    return view;
}

// The window is named with the sentence it shows, kept current as the texts change (here over
// midnight, when all four do); each text's object with its text; the rule has no name; the
// timer, the lunar box and the spare label, never drawn, have no name and are invisible.
TEST_F(ClockWindowTest, AScreenReaderReadsWhatTheFaceShowsAndNothingElse) {
    ASSERT_HRESULT_SUCCEEDED(CoInitialize(nullptr));
    struct Reading {
        DateTime at;
        const wchar_t* sentence;
    };
    const Reading readings[] = {
        {DateTime{2017, 2, 17, 23, 59, 59, 6}, L"23:59:59 星期五 2017-02-17 丁酉年(鸡)正月廿一"},
        {DateTime{2017, 2, 18, 0, 0, 0, 7}, L"0:00:00 星期六 2017-02-18 丁酉年(鸡)正月廿二"},
    };
    for (const Reading& r : readings) {
        clock.current = r.at;
        window.tick();
        SCOPED_TRACE(r.at.day);
        // The client object: Wine 8's window object names nothing; Windows' names both by the
        // window text.
        const auto form = readerView(window.handle(), OBJID_CLIENT);
        ASSERT_TRUE(form);
        EXPECT_EQ(form->name, r.sentence);
        EXPECT_EQ(form->state & STATE_SYSTEM_INVISIBLE, 0);
        struct Component {
            const char* what;
            HWND handle;
            std::wstring name;
            bool visible;
        };
        const Component components[] = {
            {"timeLabel", window.label(FacePart::timeLabel).handle(),
             tk::widenGbk(window.label(FacePart::timeLabel).text()), true},
            {"weekdayLabel", window.label(FacePart::weekdayLabel).handle(),
             tk::widenGbk(window.label(FacePart::weekdayLabel).text()), true},
            {"dateLabel", window.label(FacePart::dateLabel).handle(),
             tk::widenGbk(window.label(FacePart::dateLabel).text()), true},
            {"lunarLabel", window.label(FacePart::lunarLabel).handle(),
             tk::widenGbk(window.label(FacePart::lunarLabel).text()), true},
            {"separatorLine", window.separatorLine().handle(), L"", true},
            {"tickTimer", window.tickTimer().handle(), L"", false},
            {"lunarCalendar", window.componentHandle(FacePart::lunarCalendar), L"", false},
            {"spareLabel", window.label(FacePart::spareLabel).handle(), L"", false},
        };
        for (const Component& c : components) {
            SCOPED_TRACE(c.what);
            const auto view = readerView(c.handle, OBJID_CLIENT);
            ASSERT_TRUE(view);
            EXPECT_EQ(view->name, c.name);
            EXPECT_EQ((view->state & STATE_SYSTEM_INVISIBLE) == 0, c.visible);
        }
    }
    CoUninitialize();
}

}  // namespace
}  // namespace deskclock
