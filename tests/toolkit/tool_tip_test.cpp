// The tooltip over a form's labels: it opens where the pointer rests, with the text its
// source gives at that moment, not during a drag, and closes when the pointer leaves; it
// activates nothing.
#include <windows.h>

#include <commctrl.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/support/win_harness.h"
#include "toolkit/dpi.h"
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/tool_tip.h"

namespace tk::testing {
namespace {

constexpr Bounds kFormBounds{200, 200, 300, 100};
constexpr Bounds kLabelBounds{10, 10, 150, 40};
constexpr Bounds kRuleBounds{10, 60, 200, 6};
// 第一行 / 第二行, code page 936, on two lines.
constexpr char kTipText[] = "\xB5\xDA\xD2\xBB\xD0\xD0\r\n\xB5\xDA\xB6\xFE\xD0\xD0";
constexpr wchar_t kWideTipText[] = L"\u7B2C\u4E00\u884C\r\n\u7B2C\u4E8C\u884C";
// The tip opens after the system's initial delay (500 ms by default).
constexpr DWORD kOpenTimeoutMs = 4000;

std::wstring windowText(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// Whether the control's font has a glyph for each character of the text but the line break.
bool fontDrawsWhole(HWND control, const std::wstring& text) {
    std::wstring characters;
    for (const wchar_t c : text) {
        if (c >= L' ') characters += c;
    }
    const HDC dc = GetDC(control);
    const HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    std::wstring glyphs(characters.size(), L'\0');
    GetGlyphIndicesW(dc, characters.c_str(), static_cast<int>(characters.size()),
                     reinterpret_cast<WORD*>(glyphs.data()), GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return glyphs.find(static_cast<wchar_t>(0xFFFF)) == std::wstring::npos;
}

int lineHeight(HWND control) {
    const HDC dc = GetDC(control);
    const HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return metrics.tmHeight;
}

POINT centreOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class ToolTipTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        moveMouse(POINT{5, 5});  // away from the form, so no tip is pending
        ASSERT_TRUE(form.create(kFormBounds, {},
                                [this](HWND parent) {
                                    return label.create(parent, kLabelBounds, "label") &&
                                           rule.create(parent, kRuleBounds, "rule");
                                },
                                {}));
        ASSERT_TRUE(tip.create(form.handle()));
        ASSERT_TRUE(tip.addTool(label.handle()));
        pumpFor(50);
    }

    bool tipOpen() const { return IsWindowVisible(tip.control()) != FALSE; }

    // Rests the pointer on the label until the tip opens, then moves it away until it closes;
    // the height of a line of the font it opened with.
    int lineHeightOfNextOpening() {
        moveMouse(centreOf(label.handle()));
        EXPECT_TRUE(pumpUntil([this] { return tipOpen(); }, kOpenTimeoutMs))
            << "the tip did not open";
        const int height = lineHeight(tip.control());
        moveMouse(POINT{5, 5});
        EXPECT_TRUE(pumpUntil([this] { return !tipOpen(); }, kOpenTimeoutMs))
            << "the tip stayed after the pointer left";
        return height;
    }

    LabelStyle style_{"Tahoma", 20, HorizontalAlignment::left, VerticalAlignment::centre, true};
    Form form;
    TransparentLabel label{style_, "label"};
    PlainLabel rule{style_, ""};
    int asked = 0;
    int askedDuringPress = 0;
    ToolTip tip{[this] {
        ++asked;
        if (GetCapture() != nullptr || GetKeyState(VK_LBUTTON) < 0) ++askedDuringPress;
        return std::string(kTipText);
    }};
};

TEST_F(ToolTipTest, OpensOnTheRestingPointerWithTheTextOfThatMomentAndClosesWhenItLeaves) {
    EXPECT_EQ(asked, 0) << "the text is built only when the tip opens";
    const HWND activeBefore = GetActiveWindow();

    moveMouse(centreOf(label.handle()));
    ASSERT_TRUE(pumpUntil([this] { return tipOpen(); }, kOpenTimeoutMs)) << "the tip did not open";
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(windowText(tip.control()), kWideTipText);
    // On a Western system the system's tooltip font has no Chinese glyphs (Wine links in no
    // other face): boxes. The test runs under code page 1252 too.
    EXPECT_TRUE(fontDrawsWhole(tip.control(), kWideTipText)) << "the tip draws boxes";
    EXPECT_EQ(GetActiveWindow(), activeBefore) << "the tip activated a window";
    EXPECT_NE(GetActiveWindow(), tip.control());
    // Two lines: the tip holds two lines of its font.
    RECT tipRect{};
    GetWindowRect(tip.control(), &tipRect);
    EXPECT_GE(tipRect.bottom - tipRect.top, 2 * lineHeight(tip.control()));

    moveMouse(POINT{5, 5});
    EXPECT_TRUE(pumpUntil([this] { return !tipOpen(); }, kOpenTimeoutMs))
        << "the tip stayed after the pointer left";
}

// The system's tooltip font is made for the system's dpi; a window on a monitor of another
// scale (or after that monitor's scale changed) gets its tip in the system's font at its own
// scale, and the system's font again once back at the system's dpi.
TEST_F(ToolTipTest, TakesTheScaleOfTheOwnersMonitor) {
    SendMessageW(tip.control(), TTM_SETDELAYTIME, TTDT_INITIAL, 1);
    const int atSystemDpi = lineHeightOfNextOpening();
    const int systemDpi = tk::systemDpi();
    tip.setDpi(systemDpi * 2);
    const int atTwice = lineHeightOfNextOpening();
    EXPECT_NEAR(atTwice, 2 * atSystemDpi, 2) << "at " << systemDpi * 2 << " dpi";
    tip.setDpi(systemDpi);
    EXPECT_EQ(lineHeightOfNextOpening(), atSystemDpi);
    EXPECT_TRUE(fontDrawsWhole(tip.control(), kWideTipText)) << "the tip draws boxes";
}

// A press on the rule drags the window in the system's move loop. With no delay before it
// opens, the tip opens as soon as the pointer rests on the rule before the press, and would
// open again during the drag if it could.
TEST_F(ToolTipTest, StaysClosedWhileTheRuleDragsTheWindow) {
    ASSERT_TRUE(tip.addTool(rule.handle()));
    SendMessageW(tip.control(), TTM_SETDELAYTIME, TTDT_INITIAL, 1);
    MessageSpy spy;
    spy.watch(tip.control());
    RECT before{};
    GetWindowRect(form.handle(), &before);
    const POINT start = centreOf(rule.handle());
    ASSERT_TRUE(dragMouse(start, POINT{start.x + 60, start.y + 30}));
    RECT after{};
    GetWindowRect(form.handle(), &after);
    ASSERT_EQ(after.left - before.left, 60) << "the window was not dragged";
    EXPECT_EQ(askedDuringPress, 0) << "the tip was about to open during the drag";
    EXPECT_FALSE(tipOpen()) << "the tip that opened before the press stayed";
    moveMouse(POINT{5, 5});
}

}  // namespace
}  // namespace tk::testing
