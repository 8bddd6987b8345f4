#include "toolkit/tool_tip.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>

#include "toolkit/dpi.h"
#include "toolkit/label.h"
#include "toolkit/trace.h"

namespace tk {

namespace {
constexpr wchar_t kReceiverClass[] = L"tk.ToolTipReceiver";

}  // namespace

// The receiver is message-only: no place, no paint, no child of the owner for anyone to find.
bool ToolTip::create(HWND owner) {
    registerClass(kReceiverClass);
    if (!createWindow({.className = kReceiverClass,
                       .title = {},
                       .style = 0,
                       .exStyle = 0,
                       .bounds = {},
                       .parent = HWND_MESSAGE})) {
        return false;
    }
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_BAR_CLASSES};  // the tooltip class
    if (!InitCommonControlsEx(&classes)) trace(L"tk::ToolTip: InitCommonControlsEx failed");
    // TTS_ALWAYSTIP: the tip opens over an inactive window too (the clock is never active).
    // TTS_NOPREFIX: an & in the text is a character, not a mnemonic.
    control_.reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                   WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                                   GetModuleHandleW(nullptr), nullptr));
    if (!control_) {
        traceFailure(L"tk::ToolTip: creating the tooltip control failed");
        return false;
    }
    // A maximum width turns on the control's multi-line mode; one this wide breaks lines only
    // where the text does.
    SendMessageW(control_.get(), TTM_SETMAXTIPWIDTH, 0, SHRT_MAX);
    return addTrackingTool();
}

// The size is that of comctl32 5.8's TOOLINFOW: sizeof(TOOLINFOW) counts the lpReserved of
// version 6, which the clock gets through its manifest; a process without that manifest (the
// tests' executables) gets version 5.8, which refuses that size. Version 6 takes both.
TOOLINFOW ToolTip::tool() const {
    TOOLINFOW info{};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.hwnd = handle();  // receives the notices
    info.uId = 1;
    return info;
}

// TTF_TRACK: the control opens and closes when told, not on the mouse messages of a window
// (the clock's see-through pixels send none); TTF_ABSOLUTE: at the point given.
bool ToolTip::addTrackingTool() {
    TOOLINFOW info = tool();
    info.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    info.lpszText = LPSTR_TEXTCALLBACKW;
    if (!SendMessageW(control_.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info))) {
        trace(L"tk::ToolTip: the control refused its tool");
        return false;
    }
    return true;
}

void ToolTip::openAt(POINT screen, int below) {
    if (!control_) return;
    SendMessageW(control_.get(), TTM_TRACKPOSITION, 0, MAKELPARAM(screen.x, screen.y + below));
    if (!open_) {
        TOOLINFOW info = tool();
        SendMessageW(control_.get(), TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&info));
        open_ = true;
    }
    openedAt_ = screen;
    openedBelow_ = below;
    keepOnWorkArea(screen, below);
}

void ToolTip::close() {
    if (!control_ || !open_) return;
    TOOLINFOW info = tool();
    SendMessageW(control_.get(), TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&info));
    open_ = false;
}

void ToolTip::refresh() {
    if (!open_) return;
    close();
    openAt(openedAt_, openedBelow_);
}

// Its size is known once it is open (the text decides it). Near the screen's bottom the tip
// goes above the point, so it never covers it; near the right edge it moves left.
void ToolTip::keepOnWorkArea(POINT point, int below) {
    RECT tip{};
    GetWindowRect(control_.get(), &tip);
    const LONG width = tip.right - tip.left;
    const LONG height = tip.bottom - tip.top;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    const RECT& area = monitor.rcWork;
    POINT placed{point.x, point.y + below};
    if (placed.y + height > area.bottom) placed.y = point.y - height - 1;
    if (placed.x + width > area.right) placed.x = area.right - width;
    placed.x = std::max(placed.x, area.left);
    placed.y = std::max(placed.y, area.top);
    if (placed.x != point.x || placed.y != point.y + below) {
        SendMessageW(control_.get(), TTM_TRACKPOSITION, 0, MAKELPARAM(placed.x, placed.y));
    }
}

LRESULT ToolTip::onNotify(NMHDR& header) {
    if (header.hwndFrom != control_.get() || header.code != TTN_GETDISPINFOW) return 0;
    auto& info = reinterpret_cast<NMTTDISPINFOW&>(header);
    text_ = source_ ? widenGbk(source_()) : std::wstring();
    fitFontTo(text_);
    info.lpszText = text_.data();
    info.hinst = nullptr;
    return 0;
}

// The control sizes the tip after this notice, with the font it then has: the system's tooltip
// font, made for the system's dpi, scaled to the owner's monitor and in a face with the text's
// glyphs. Where that is the control's own font (one dpi, glyphs there), the control keeps it.
void ToolTip::fitFontTo(const std::wstring& text) {
    if (text.empty()) return;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        traceFailure(L"tk::ToolTip: the system's tooltip font cannot be read");
        return;
    }
    LOGFONTW wanted = metrics.lfStatusFont;  // the font tooltips draw with
    const int systemDpi = tk::systemDpi();
    if (dpi_ > 0 && dpi_ != systemDpi) wanted.lfHeight = MulDiv(wanted.lfHeight, dpi_, systemDpi);
    wanted = fontForText(wanted, text);

    LOGFONTW current{};
    const auto currentFont =
        reinterpret_cast<HFONT>(SendMessageW(control_.get(), WM_GETFONT, 0, 0));
    if (currentFont && GetObjectW(currentFont, sizeof current, &current) &&
        current.lfHeight == wanted.lfHeight && current.lfCharSet == wanted.lfCharSet &&
        lstrcmpW(current.lfFaceName, wanted.lfFaceName) == 0) {
        return;
    }
    if (lstrcmpW(wanted.lfFaceName, metrics.lfStatusFont.lfFaceName) != 0) {
        trace(std::wstring(L"tk::ToolTip: ") + metrics.lfStatusFont.lfFaceName +
              L" lacks glyphs of the text; drawing with " +
              (wanted.lfFaceName[0] ? wanted.lfFaceName : L"the system's Chinese face"));
    }
    Font font(CreateFontIndirectW(&wanted));
    if (!font) {
        traceFailure(L"tk::ToolTip: creating the tip's font failed");
        return;
    }
    // The control may keep the handle (comctl32) or a copy of it (Wine's), so the old font is
    // released only after the control has the new one.
    SendMessageW(control_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    font_ = std::move(font);
}

LRESULT ToolTip::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // The control asks which form of notices to send: the wide one, so the text never
        // passes through the system's code page.
        case WM_NOTIFYFORMAT:
            return NFR_UNICODE;
        case WM_NOTIFY:
            return onNotify(*reinterpret_cast<NMHDR*>(lParam));
        default:
            return defaultHandling(message, wParam, lParam);
    }
}

}  // namespace tk
