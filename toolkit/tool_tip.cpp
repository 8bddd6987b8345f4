#include "toolkit/tool_tip.h"

#include <commctrl.h>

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
    return true;
}

// TTF_SUBCLASS: the control watches the tool's mouse messages itself. The size is that of
// comctl32 5.8's TOOLINFOW: sizeof(TOOLINFOW) counts the lpReserved of version 6, and a
// process without the version 6 manifest (the tests' executables, or the clock run without
// its manifest) gets version 5.8, which refuses that size and adds no tool.
bool ToolTip::addTool(HWND tool) {
    TOOLINFOW info{};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = handle();  // receives the notices
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = LPSTR_TEXTCALLBACKW;
    if (!SendMessageW(control_.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info))) {
        trace(L"tk::ToolTip: the control refused a tool");
        return false;
    }
    return true;
}

// An empty text keeps the tip closed. The control itself closes the tip on a press and does
// not open it again during the press or the system's move loop that a drag runs.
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
