#include "toolkit/tool_tip.h"

#include <commctrl.h>

#include <climits>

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

// The control sizes the tip after this notice, with the font it then has.
void ToolTip::fitFontTo(const std::wstring& text) {
    const auto current = reinterpret_cast<HFONT>(SendMessageW(control_.get(), WM_GETFONT, 0, 0));
    if (current == checkedFont_ || text.empty()) return;
    checkedFont_ = current;
    LOGFONTW base{};
    if (!current || !GetObjectW(current, sizeof base, &base)) {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        base = metrics.lfStatusFont;  // the font tooltips draw with
    }
    const LOGFONTW fitting = fontForText(base, text);
    if (lstrcmpW(fitting.lfFaceName, base.lfFaceName) == 0 && fitting.lfCharSet == base.lfCharSet) {
        return;
    }
    trace(std::wstring(L"tk::ToolTip: ") + base.lfFaceName +
          L" lacks glyphs of the text; drawing with " +
          (fitting.lfFaceName[0] ? fitting.lfFaceName : L"the system's Chinese face"));
    font_.reset(CreateFontIndirectW(&fitting));
    checkedFont_ = font_.get();
    SendMessageW(control_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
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
