// The window base: which windows are the toolkit's, and what a child without a background of
// its own shows under toolkit and foreign parents.
#include <gtest/gtest.h>

#include "tests/support/win_harness.h"
#include "toolkit/form.h"
#include "toolkit/label.h"

namespace tk::testing {
namespace {

constexpr wchar_t kForeignClass[] = L"tk.testing.Foreign";
constexpr COLORREF kBackground = RGB(0, 0, 160);

// A window of another kind that keeps a value of its own in GWLP_USERDATA, as programs do.
HWND foreignWindow(HWND parent = nullptr) {
    registerPlainClass(kForeignClass);
    const HWND window =
        CreateWindowExW(0, kForeignClass, L"", parent ? WS_CHILD | WS_VISIBLE : WS_POPUP, 0, 0, 200,
                        100, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, 0x1234);
    return window;
}

class WindowBase : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(form.create(Bounds{100, 100, 240, 80}, {},
                                [this](HWND parent) {
                                    return label.create(parent, Bounds{10, 10, 100, 40}, "label");
                                },
                                {}));
    }
    void TearDown() override { dropPendingQuit(); }

    Form form;
    TransparentLabel label{LabelStyle{"Tahoma", 20}, ""};
};

TEST_F(WindowBase, FromHandleFindsOnlyTheToolkitsOwnWindows) {
    EXPECT_EQ(Window::fromHandle(form.handle()), &form);
    EXPECT_EQ(Window::fromHandle(label.handle()), &label);
    EXPECT_EQ(Window::fromHandle(nullptr), nullptr);
    const HWND foreign = foreignWindow();
    EXPECT_EQ(Window::fromHandle(foreign), nullptr) << "its user data is not a Window";
    DestroyWindow(foreign);
    EXPECT_EQ(Window::fromHandle(GetDesktopWindow()), nullptr);

    // A subclass replaces the window's procedure, not its class's: still the toolkit's.
    MessageSpy spy;
    spy.watch(label.handle());
    EXPECT_EQ(Window::fromHandle(label.handle()), &label);

    const HWND destroyed = label.handle();
    DestroyWindow(destroyed);
    EXPECT_EQ(Window::fromHandle(destroyed), nullptr);
}

TEST_F(WindowBase, TransparentLabelShowsItsParentsBackground) {
    form.setBackgroundColor(kBackground);
    redrawAll(form.handle());
    const Pixels onForm = Pixels::capture(label.handle());
    EXPECT_EQ(onForm.at(5, 5), kBackground);
    EXPECT_EQ(onForm.at(95, 35), kBackground);
}

TEST(WindowBaseForeignParent, TransparentLabelShowsTheFaceColourUnderAForeignParent) {
    dropPendingQuit();
    const HWND parent = foreignWindow();
    TransparentLabel label{LabelStyle{"Tahoma", 20}, ""};
    ASSERT_TRUE(label.create(parent, Bounds{10, 10, 100, 40}, "label"));
    ShowWindow(parent, SW_SHOWNOACTIVATE);
    redrawAll(parent);
    const Pixels drawn = Pixels::capture(label.handle());
    EXPECT_EQ(drawn.at(5, 5), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(drawn.at(95, 35), GetSysColor(COLOR_BTNFACE));
    DestroyWindow(parent);
}

}  // namespace
}  // namespace tk::testing
