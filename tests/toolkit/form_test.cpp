// The form's life and input: the message loop, Escape, and dragging by its surface.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/win_harness.h"
#include "toolkit/form.h"
#include "toolkit/label.h"

namespace tk::testing {
namespace {

constexpr int kStillOpen = 7;
constexpr Bounds kFormBounds{150, 150, 300, 100};

// Ends a message loop under test with kStillOpen once the input queued before it has been
// handled: timer messages are retrieved only when no input is waiting.
class LoopDeadline final : public Window {
public:
    explicit LoopDeadline(UINT milliseconds) {
        registerClass(kClass);
        createWindow({.className = kClass,
                      .title = {},
                      .style = WS_POPUP,
                      .exStyle = 0,
                      .bounds = {},
                      .parent = {}});
        SetTimer(handle(), 1, milliseconds, nullptr);
    }

private:
    static constexpr wchar_t kClass[] = L"tk.testing.LoopDeadline";

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_TIMER) return defaultHandling(message, wParam, lParam);
        KillTimer(handle(), 1);
        PostQuitMessage(kStillOpen);
        return 0;
    }
};

// A form with a transparent label and a plain label, recording the keys it receives.
class FormTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        form.setMessageObserver([this](UINT message, WPARAM wParam, LPARAM) {
            if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) keysSeen.push_back(wParam);
        });
        ASSERT_TRUE(form.create(kFormBounds, {},
                                [this](HWND parent) {
                                    return text.create(parent, Bounds{10, 10, 120, 40}, "text") &&
                                           rule.create(parent, Bounds{10, 60, 200, 2}, "rule");
                                },
                                {}));
        pumpFor(50);
    }

    LabelStyle style_{"Tahoma", 20, HorizontalAlignment::left, VerticalAlignment::centre, true};
    Form form;
    TransparentLabel text{style_, "text"};
    PlainLabel rule{style_, ""};
    std::vector<WPARAM> keysSeen;
};

TEST_F(FormTest, MessageLoopEndsWithZeroWhenTheFormIsClosed) {
    PostMessageW(form.handle(), WM_CLOSE, 0, 0);
    LoopDeadline deadline(2000);
    EXPECT_EQ(form.runMessageLoop(), 0);
    EXPECT_FALSE(form.exists());
    EXPECT_FALSE(text.exists()) << "children go with the form";
}

// As the system's move loop does under Wine while the rule is dragged: the form is closed from
// inside a loop of its own that takes the quit request. The form's loop still ends, with 0.
TEST_F(FormTest, MessageLoopEndsWhenTheFormIsGoneThoughANestedLoopTookTheQuit) {
    static HWND closing = nullptr;
    closing = form.handle();
    const TIMERPROC closeInANestedLoop = [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        SendMessageW(closing, WM_CLOSE, 0, 0);
        MSG quit{};
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    };
    ASSERT_NE(SetTimer(nullptr, 0, 10, closeInANestedLoop), 0u);
    LoopDeadline deadline(2000);
    EXPECT_EQ(form.runMessageLoop(), 0);
    EXPECT_FALSE(form.exists());
}

TEST_F(FormTest, DestructionPostsTheQuitRequestWithZero) {
    DestroyWindow(form.handle());
    MSG quit{};
    ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 0u);
}

// Keys typed through the system's input path while the form or one of its children has the
// focus. Only Escape with no modifier closes; Alt turns the press into WM_SYSKEYDOWN.
struct KeyCase {
    const char* name;
    WORD key;
    std::vector<WORD> modifiers;
    bool focusOnChild;
    bool closes;
};

class FormKeys : public FormTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(FormKeys, OnlyPlainEscapeCloses) {
    const KeyCase& c = GetParam();
    ASSERT_TRUE(focusOn(form.handle(), c.focusOnChild ? text.handle() : form.handle()));
    LoopDeadline deadline(400);
    typeKey(c.key, c.modifiers);
    const int code = form.runMessageLoop();
    if (c.closes) {
        EXPECT_EQ(code, 0);
        EXPECT_FALSE(form.exists());
        return;
    }
    EXPECT_EQ(code, kStillOpen);
    EXPECT_TRUE(form.exists());
    if (!c.focusOnChild) {
        EXPECT_NE(std::find(keysSeen.begin(), keysSeen.end(), c.key), keysSeen.end())
            << "the key reached the form and was left alone";
    }
    for (WORD modifier : c.modifiers) {
        EXPECT_EQ(GetKeyState(modifier) & 0x8000, 0) << "modifier released after the test";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormKeys,
    ::testing::Values(KeyCase{"Escape", VK_ESCAPE, {}, false, true},
                      KeyCase{"EscapeOnChild", VK_ESCAPE, {}, true, true},
                      KeyCase{"ShiftEscape", VK_ESCAPE, {VK_SHIFT}, false, false},
                      KeyCase{"CtrlEscape", VK_ESCAPE, {VK_CONTROL}, false, false},
                      KeyCase{"AltEscape", VK_ESCAPE, {VK_MENU}, false, false},
                      KeyCase{"ShiftEscapeOnChild", VK_ESCAPE, {VK_SHIFT}, true, false},
                      KeyCase{"Enter", VK_RETURN, {}, false, false},
                      KeyCase{"F1", VK_F1, {}, false, false},
                      KeyCase{"AltF4", VK_F4, {VK_MENU}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Mouse presses sent straight to a window: which of them ask the system to drag the form.
// The caption press is posted, so it waits in the queue and is taken undispatched here (a
// dispatched one would start the system's move loop).
enum class Target { form, transparentLabel, plainLabel };

struct PressCase {
    const char* name;
    Target target;
    UINT message;
    bool drags;
};

class FormPresses : public FormTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(FormPresses, DragOnlyFromTheFormAndPlainLabels) {
    const PressCase& c = GetParam();
    const HWND target = c.target == Target::form               ? form.handle()
                        : c.target == Target::transparentLabel ? text.handle()
                                                               : rule.handle();
    RECT before{};
    GetWindowRect(form.handle(), &before);

    SendMessageW(target, c.message, c.message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(1, 0));
    if (c.message == WM_RBUTTONDOWN) SendMessageW(target, WM_RBUTTONUP, 0, MAKELPARAM(1, 0));

    int captionPresses = 0;
    for (const MSG& posted : takePostedMessages()) {
        if (posted.message != WM_NCLBUTTONDOWN) continue;
        ++captionPresses;
        EXPECT_EQ(posted.hwnd, form.handle()) << "the top-level form is dragged";
        EXPECT_EQ(posted.wParam, static_cast<WPARAM>(HTCAPTION));
    }
    EXPECT_EQ(captionPresses, c.drags ? 1 : 0);
    RECT after{};
    GetWindowRect(form.handle(), &after);
    EXPECT_TRUE(EqualRect(&before, &after));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormPresses,
    ::testing::Values(PressCase{"LeftOnForm", Target::form, WM_LBUTTONDOWN, true},
                      PressCase{"LeftOnPlainLabel", Target::plainLabel, WM_LBUTTONDOWN, true},
                      PressCase{"LeftOnTransparentLabel", Target::transparentLabel, WM_LBUTTONDOWN,
                                false},
                      PressCase{"RightOnForm", Target::form, WM_RBUTTONDOWN, false},
                      PressCase{"RightOnPlainLabel", Target::plainLabel, WM_RBUTTONDOWN, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A real drag through the system's input path: the press on the plain label or the form
// moves the window with the mouse; a press on a transparent label stays with the label.
struct DragCase {
    const char* name;
    Target target;
    POINT pressAt;  // in the target's client area
    bool moves;
};

class FormDrags : public FormTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(FormDrags, FollowTheMouseOnlyFromTheFormAndPlainLabels) {
    const DragCase& c = GetParam();
    const HWND target = c.target == Target::form               ? form.handle()
                        : c.target == Target::transparentLabel ? text.handle()
                                                               : rule.handle();
    MessageSpy spy;
    spy.watch(target);
    RECT before{};
    GetWindowRect(form.handle(), &before);
    POINT from = c.pressAt;
    ClientToScreen(target, &from);

    ASSERT_TRUE(dragMouse(from, POINT{from.x + 40, from.y + 30}));
    ASSERT_EQ(spy.count(target, WM_LBUTTONDOWN), 1) << "the press reached the target";
    RECT after{};
    GetWindowRect(form.handle(), &after);
    const int dx = c.moves ? 40 : 0;
    const int dy = c.moves ? 30 : 0;
    EXPECT_EQ(after.left, before.left + dx);
    EXPECT_EQ(after.top, before.top + dy);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormDrags,
    ::testing::Values(DragCase{"ByPlainLabel", Target::plainLabel, POINT{50, 1}, true},
                      DragCase{"ByFormSurface", Target::form, POINT{250, 80}, true},
                      DragCase{"NotByTransparentLabel", Target::transparentLabel, POINT{20, 20},
                               false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormLifetime, ObserverSeesTheDestructionWhileTheFormIsWhole) {
    // The observer holds one reference to the token, the test another: a count of 1 at
    // WM_DESTROY would mean the form already destroyed its observer and then called it.
    auto token = std::make_shared<int>(0);
    long referencesAtDestroy = 0;
    {
        Form form;
        form.setMessageObserver([token, &referencesAtDestroy](UINT message, WPARAM, LPARAM) {
            if (message == WM_DESTROY) referencesAtDestroy = token.use_count();
        });
        ASSERT_TRUE(form.create(kFormBounds, {}, {}, {}));
    }
    EXPECT_EQ(referencesAtDestroy, 2);
    dropPendingQuit();
}

// Ends whatever menu or move-and-size loop the system runs on this thread, so that a form that
// does open one cannot hold its test: those loops end on Escape.
class ModalLoopRescue {
public:
    explicit ModalLoopRescue(HWND form) {
        form_ = form;
        timer_ = SetTimer(nullptr, 0, 400, [](HWND, UINT, UINT_PTR, DWORD) {
            EndMenu();
            PostMessageW(form_, WM_KEYDOWN, VK_ESCAPE, 0);
        });
    }
    ModalLoopRescue(const ModalLoopRescue&) = delete;
    ModalLoopRescue& operator=(const ModalLoopRescue&) = delete;
    ~ModalLoopRescue() {
        KillTimer(nullptr, timer_);
        takePostedMessages();
    }

private:
    static inline HWND form_ = nullptr;
    UINT_PTR timer_ = 0;
};

// Alt+Space then N (Minimize), as a user would try; the system commands as other programs
// may send them; and ShowWindow from another program: the form keeps its place and size and
// no menu or sizing loop opens. Alt+F4 still closes it (FormKeys).
TEST_F(FormTest, NoSystemMenuAndNothingMinimisesMaximisesOrSizesIt) {
    std::vector<UINT> loops;
    form.setMessageObserver([&loops](UINT message, WPARAM, LPARAM) {
        if (message == WM_ENTERMENULOOP || message == WM_ENTERSIZEMOVE) loops.push_back(message);
    });
    RECT before{};
    GetWindowRect(form.handle(), &before);
    const auto expectUnchanged = [&](const char* what) {
        RECT now{};
        GetWindowRect(form.handle(), &now);
        EXPECT_TRUE(EqualRect(&now, &before)) << what << " moved or sized the form";
        EXPECT_FALSE(IsIconic(form.handle())) << what << " minimised the form";
        EXPECT_FALSE(IsZoomed(form.handle())) << what << " maximised the form";
        EXPECT_TRUE(loops.empty()) << what << " opened a menu or sizing loop";
        loops.clear();
    };
    ModalLoopRescue rescue(form.handle());

    ASSERT_TRUE(focusOn(form.handle(), form.handle()));
    typeKey(VK_SPACE, {VK_MENU});
    typeKey('N');
    pumpFor(300);
    expectUnchanged("Alt+Space, N");

    const struct {
        const char* name;
        WPARAM command;
    } commands[] = {{"SC_MINIMIZE", SC_MINIMIZE},
                    {"SC_MAXIMIZE", SC_MAXIMIZE},
                    {"SC_SIZE", SC_SIZE},
                    {"SC_KEYMENU", SC_KEYMENU}};
    for (const auto& c : commands) {
        SendMessageW(form.handle(), WM_SYSCOMMAND, c.command, c.command == SC_KEYMENU ? ' ' : 0);
        pumpFor(100);
        expectUnchanged(c.name);
    }
    for (const int show : {SW_MINIMIZE, SW_SHOWMINNOACTIVE, SW_MAXIMIZE}) {
        ShowWindow(form.handle(), show);
        pumpUntil([this] { return !IsIconic(form.handle()) && !IsZoomed(form.handle()); }, 2000);
        expectUnchanged(("ShowWindow " + std::to_string(show)).c_str());
        EXPECT_TRUE(IsWindowVisible(form.handle()));
    }
}

// F1 goes nowhere: by default the help request would go up to the owner, which after the
// desktop attachment is the shell's icon view, whose help would open.
TEST_F(FormTest, F1SendsNoHelpRequestToTheOwner) {
    registerPlainClass(L"tk.testing.Owner");
    const HWND owner = CreateWindowExW(0, L"tk.testing.Owner", L"", WS_POPUP, 0, 0, 10, 10, nullptr,
                                       nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owner, nullptr);
    SetWindowLongPtrW(form.handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    MessageSpy spy;
    spy.watch(owner);
    spy.watch(form.handle());
    for (const HWND focus : {form.handle(), text.handle()}) {
        ASSERT_TRUE(focusOn(form.handle(), focus));
        typeKey(VK_F1);
        pumpFor(300);
    }
    EXPECT_GT(spy.count(form.handle(), WM_KEYDOWN), 0) << "the key did not reach the form";
    EXPECT_EQ(spy.count(owner, WM_HELP), 0);
    SetWindowLongPtrW(form.handle(), GWLP_HWNDPARENT,
                      reinterpret_cast<LONG_PTR>(form.hiddenOwner()));
    DestroyWindow(owner);
}

TEST_F(FormTest, MovesWithoutChangingSize) {
    form.setLeft(37);
    form.setTop(-5);
    RECT placed{};
    GetWindowRect(form.handle(), &placed);
    EXPECT_EQ(placed.left, 37);
    EXPECT_EQ(placed.top, -5);
    EXPECT_EQ(form.width(), kFormBounds.width);
    EXPECT_EQ(form.height(), kFormBounds.height);
}

TEST(FormCreation, FailsWithoutRunningTheCreatedHandlerWhenAChildFails) {
    Form form;
    bool handlerRan = false;
    EXPECT_FALSE(form.create(
        kFormBounds, {}, [](HWND) { return false; }, [&handlerRan] { handlerRan = true; }));
    EXPECT_FALSE(handlerRan);
    EXPECT_FALSE(IsWindowVisible(form.handle()));
}

}  // namespace
}  // namespace tk::testing
