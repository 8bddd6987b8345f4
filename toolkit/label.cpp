#include "toolkit/label.h"

#include "toolkit/form.h"

namespace tk {

namespace {
constexpr wchar_t kTransparentLabelClass[] = L"tk.TransparentLabel";
constexpr wchar_t kPlainLabelClass[] = L"tk.PlainLabel";
}  // namespace

UINT drawTextFlags(const LabelStyle& style) {
    UINT flags = DT_NOCLIP;
    if (style.horizontal == HorizontalAlignment::centre) flags |= DT_CENTER;
    if (style.horizontal == HorizontalAlignment::right) flags |= DT_RIGHT;
    if (style.wordWrap) return flags | DT_WORDBREAK | DT_VCENTER;
    flags |= DT_SINGLELINE;
    if (style.vertical == VerticalAlignment::centre) flags |= DT_VCENTER;
    if (style.vertical == VerticalAlignment::bottom) flags |= DT_BOTTOM;
    return flags;
}

void startCaptionDrag(HWND window) {
    const HWND topLevel = GetAncestor(window, GA_ROOT);
    PostMessageW(topLevel, WM_NCLBUTTONDOWN, HTCAPTION, static_cast<LPARAM>(GetMessagePos()));
}

bool TextLabelBase::createChild(HWND parent, const Bounds& bounds, DWORD exStyle,
                                const wchar_t* className, std::string_view name) {
    registerClass(className);
    if (!createWindow(exStyle, className, name, WS_CHILD | WS_VISIBLE, bounds, parent)) {
        return false;
    }
    // The window text mirrors the label's text so that other tools can read it.
    SetWindowTextW(handle(), wideText_.c_str());
    return true;
}

void TextLabelBase::setText(std::string_view gbkText) {
    text_.assign(gbkText);
    wideText_ = widenGbk(text_);
    if (!exists()) return;
    SetWindowTextW(handle(), wideText_.c_str());
    refresh();
}

void TextLabelBase::setTextColor(COLORREF color) {
    textColor_ = color;
    if (exists()) refresh();
}

HFONT TextLabelBase::font() {
    if (!fontMade_) {
        LOGFONTW logFont{};
        logFont.lfHeight = -style_.fontHeight;  // negative: character height, not cell height
        logFont.lfWeight = FW_NORMAL;
        logFont.lfCharSet = DEFAULT_CHARSET;
        logFont.lfOutPrecision = OUT_DEFAULT_PRECIS;
        logFont.lfClipPrecision = CLIP_DEFAULT_PRECIS;
        logFont.lfQuality = PROOF_QUALITY;
        logFont.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
        const std::wstring face = widenGbk(style_.fontFace);
        lstrcpynW(logFont.lfFaceName, face.c_str(), LF_FACESIZE);
        font_.reset(CreateFontIndirectW(&logFont));
        fontMade_ = true;
    }
    return font_ ? font_.get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void TextLabelBase::drawText(HDC dc) {
    if (text_.empty()) return;
    SelectedObject selected(dc, font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, textColor_);
    RECT client{};
    GetClientRect(handle(), &client);
    // DrawTextW takes a writable buffer only for DT_MODIFYSTRING, which is never set here.
    DrawTextW(dc, wideText_.data(), static_cast<int>(wideText_.size()), &client,
              drawTextFlags(style_));
}

// Invalidate with erase and paint at once, within the label's own rectangle only.
void TextLabelBase::refresh() {
    RedrawWindow(handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

bool TransparentLabel::create(HWND parent, const Bounds& bounds, std::string_view name) {
    return createChild(parent, bounds, WS_EX_TRANSPARENT, kTransparentLabelClass, name);
}

LRESULT TransparentLabel::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            return Form::paintParentBackground(handle(), reinterpret_cast<HDC>(wParam));
        case WM_PAINT: {
            PaintContext paint(handle());
            drawText(paint.dc());
            return 0;
        }
        case WM_LBUTTONDOWN:
            return 0;  // a press on the text does not move the window
        default:
            return defaultHandling(message, wParam, lParam);
    }
}

bool PlainLabel::create(HWND parent, const Bounds& bounds, std::string_view name) {
    return createChild(parent, bounds, 0, kPlainLabelClass, name);
}

void PlainLabel::setBackgroundColor(COLORREF color) {
    background_ = color;
    if (exists()) refresh();
}

LRESULT PlainLabel::onEraseBackground(HDC dc) {
    RECT client{};
    GetClientRect(handle(), &client);
    Brush brush(CreateSolidBrush(background_));
    FillRect(dc, &client, brush.get());
    return 1;
}

LRESULT PlainLabel::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            return onEraseBackground(reinterpret_cast<HDC>(wParam));
        case WM_PAINT: {
            PaintContext paint(handle());
            drawText(paint.dc());
            return 0;
        }
        case WM_LBUTTONDOWN:
            startCaptionDrag(handle());
            return 0;
        default:
            return defaultHandling(message, wParam, lParam);
    }
}

}  // namespace tk
