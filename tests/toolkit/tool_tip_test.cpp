// The tracking tooltip: it opens where it is told, with the text its source gives at that
// moment, in a font with the text's glyphs at its owner's scale, on the screen's work area;
// it activates nothing and stays until it is closed.
#include <windows.h>

#include <commctrl.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/support/win_harness.h"
#include "toolkit/dpi.h"
#include "toolkit/form.h"
#include "toolkit/tool_tip.h"

namespace tk::testing {
namespace {

constexpr Bounds kFormBounds{200, 200, 300, 100};
// 第一行 / 第二行, code page 936, on two lines.
constexpr char kTipText[] = "\xB5\xDA\xD2\xBB\xD0\xD0\r\n\xB5\xDA\xB6\xFE\xD0\xD0";
constexpr wchar_t kWideTipText[] = L"\u7B2C\u4E00\u884C\r\n\u7B2C\u4E8C\u884C";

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

class ToolTipTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(form.create(kFormBounds, {}, {}, {}));
        ASSERT_TRUE(tip.create(form.handle()));
        pumpFor(50);
    }

    bool tipOpen() const { return IsWindowVisible(tip.control()) != FALSE; }

    // Opens the tip and closes it again; the height of a line of the font it opened with.
    int lineHeightOfNextOpening() {
        tip.openAt(kAt);
        EXPECT_TRUE(tipOpen()) << "the tip did not open";
        const int height = lineHeight(tip.control());
        tip.close();
        EXPECT_FALSE(tipOpen()) << "the tip stayed";
        return height;
    }

    static constexpr POINT kAt{250, 230};
    Form form;
    int asked = 0;
    std::string text{kTipText};
    ToolTip tip{[this] {
        ++asked;
        return text;
    }};
};

TEST_F(ToolTipTest, OpensAtItsPointWithTheTextOfThatMomentAndStaysUntilClosed) {
    EXPECT_EQ(asked, 0) << "the text is built only when the tip opens";
    const HWND activeBefore = GetActiveWindow();

    tip.openAt(kAt);
    ASSERT_TRUE(tipOpen()) << "the tip did not open";
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(windowText(tip.control()), kWideTipText);
    // On a Western system the system's tooltip font has no Chinese glyphs (Wine links in no
    // other face): boxes. The test runs under code page 1252 too.
    EXPECT_TRUE(fontDrawsWhole(tip.control(), kWideTipText)) << "the tip draws boxes";
    EXPECT_EQ(GetActiveWindow(), activeBefore) << "the tip activated a window";
    EXPECT_NE(GetActiveWindow(), tip.control());
    RECT tipRect{};
    GetWindowRect(tip.control(), &tipRect);
    // At the point, give or take the control's border (Wine puts it one pixel up and left).
    EXPECT_NEAR(tipRect.left, kAt.x, 2);
    EXPECT_NEAR(tipRect.top, kAt.y, 2);
    // Two lines: the tip holds two lines of its font.
    EXPECT_GE(tipRect.bottom - tipRect.top, 2 * lineHeight(tip.control()));
    // A tracking tip has no time-out: it is open as long as its owner wants.
    pumpFor(300);
    EXPECT_TRUE(tipOpen());

    // A new text, asked for again at the same place.
    text = "\xB5\xDA\xC8\xFD\xD0\xD0";  // 第三行
    tip.refresh();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(windowText(tip.control()), L"\u7B2C\u4E09\u884C");
    tip.close();
    EXPECT_FALSE(tipOpen());
    tip.refresh();
    EXPECT_EQ(asked, 2) << "a closed tip asks for nothing";
}

// Near the screen's bottom-right corner the tip goes above the point, never over it, and
// moves left onto the work area.
TEST_F(ToolTipTest, StaysOnTheWorkAreaAndOffThePoint) {
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    const POINT corner{area.right - 5, area.bottom - 5};
    tip.openAt(corner, 20);
    ASSERT_TRUE(tipOpen());
    RECT tipRect{};
    GetWindowRect(tip.control(), &tipRect);
    EXPECT_LE(tipRect.right, area.right);
    EXPECT_LE(tipRect.bottom, corner.y) << "the tip covers the point";
    EXPECT_GT(tipRect.right - tipRect.left, 20);
    EXPECT_GT(tipRect.bottom - tipRect.top, 20);
}

// The system's tooltip font is made for the system's dpi; a window on a monitor of another
// scale (or after that monitor's scale changed) gets its tip in the system's font at its own
// scale, and the system's font again once back at the system's dpi.
TEST_F(ToolTipTest, TakesTheScaleOfTheOwnersMonitor) {
    const int atSystemDpi = lineHeightOfNextOpening();
    const int systemDpi = tk::systemDpi();
    tip.setDpi(systemDpi * 2);
    const int atTwice = lineHeightOfNextOpening();
    EXPECT_NEAR(atTwice, 2 * atSystemDpi, 2) << "at " << systemDpi * 2 << " dpi";
    tip.setDpi(systemDpi);
    EXPECT_EQ(lineHeightOfNextOpening(), atSystemDpi);
    EXPECT_TRUE(fontDrawsWhole(tip.control(), kWideTipText)) << "the tip draws boxes";
}

}  // namespace
}  // namespace tk::testing
