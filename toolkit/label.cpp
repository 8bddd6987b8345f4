#include "toolkit/label.h"

#include <algorithm>
#include <vector>

#include "toolkit/trace.h"

namespace tk {

namespace {
constexpr wchar_t kTransparentLabelClass[] = L"tk.TransparentLabel";
constexpr wchar_t kPlainLabelClass[] = L"tk.PlainLabel";

// A screen DC for the length of a font query.
class ScreenDc {
public:
    ScreenDc() : dc_(GetDC(nullptr)) {}
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    ~ScreenDc() { ReleaseDC(nullptr, dc_); }
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

int CALLBACK noteFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM found) {
    if (font->lfFaceName[0] == L'@') return 1;  // the vertical form of a face lies on its side
    reinterpret_cast<std::vector<std::wstring>*>(found)->push_back(font->lfFaceName);
    return 1;
}

// The installed faces named `face` in any character set, or, for an empty name, every face
// with `charset`, in the system's order.
std::vector<std::wstring> installedFaces(const std::wstring& face, BYTE charset) {
    LOGFONTW query{};
    query.lfCharSet = charset;
    lstrcpynW(query.lfFaceName, face.c_str(), LF_FACESIZE);
    std::vector<std::wstring> found;
    const ScreenDc dc;
    EnumFontFamiliesExW(dc.get(), &query, noteFace, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

// Whether the face the system maps `logFont` to has the Chinese character set and a glyph for
// every character of `text`.
bool drawsWhole(const LOGFONTW& logFont, const std::wstring& text) {
    const Font font(CreateFontIndirectW(&logFont));
    if (!font) return false;
    const ScreenDc dc;
    const SelectedObject selected(dc.get(), font.get());
    if (GetTextCharset(dc.get()) != GB2312_CHARSET) return false;
    std::vector<WORD> glyphs(text.size());
    if (GetGlyphIndicesW(dc.get(), text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                         GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR) {
        return false;
    }
    return std::find(glyphs.begin(), glyphs.end(), WORD{0xFFFF}) == glyphs.end();
}
}  // namespace

// The texts are code page 936 whatever the system's code page, so a label needs a face with
// Chinese glyphs. Where the asked face is installed it is used as it is. Where it is missing,
// the system would substitute a face for its own code page: on a Western system one without
// Chinese glyphs, drawn as boxes (font linking does not step in for a face that is not
// there). So the label asks for the Chinese character set, and takes the system's choice for
// it if that face has every glyph of the text (on a Chinese system it is the face the system
// picks anyway); else the first installed face with the set that has them. Some such faces
// hold only the Chinese characters, without digits or brackets: the whole text comes from
// one face, so that digits and brackets match the characters beside them.
LOGFONTW labelFont(const LabelStyle& style, std::string_view gbkText) {
    LOGFONTW logFont{};
    logFont.lfHeight = -style.fontHeight;  // negative: character height, not cell height
    logFont.lfWeight = FW_NORMAL;
    logFont.lfCharSet = DEFAULT_CHARSET;
    logFont.lfOutPrecision = OUT_DEFAULT_PRECIS;
    logFont.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    logFont.lfQuality = PROOF_QUALITY;
    logFont.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    const std::wstring face = widenGbk(style.fontFace);
    lstrcpynW(logFont.lfFaceName, face.c_str(), LF_FACESIZE);
    if (face.empty() || !installedFaces(face, DEFAULT_CHARSET).empty()) return logFont;

    logFont.lfCharSet = GB2312_CHARSET;
    const std::wstring text = widenGbk(gbkText);
    if (drawsWhole(logFont, text)) return logFont;
    for (const std::wstring& chinese : installedFaces({}, GB2312_CHARSET)) {
        LOGFONTW candidate = logFont;
        lstrcpynW(candidate.lfFaceName, chinese.c_str(), LF_FACESIZE);
        if (drawsWhole(candidate, text)) {
            trace(L"tk: label: " + face + L" is not installed; drawing with " + chinese);
            return candidate;
        }
    }
    trace(L"tk: label: neither " + face +
          L" nor a face with Chinese glyphs for the text is installed");
    return logFont;
}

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

bool Label::createChild(HWND parent, const Bounds& bounds, DWORD exStyle, const wchar_t* className,
                        std::string_view name) {
    registerClass(className);
    if (!createWindow({.className = className,
                       .title = name,
                       .style = WS_CHILD | WS_VISIBLE,
                       .exStyle = exStyle,
                       .bounds = bounds,
                       .parent = parent})) {
        return false;
    }
    // The window text mirrors the label's text so that other tools can read it.
    SetWindowTextW(handle(), wideText_.c_str());
    return true;
}

void Label::setText(std::string_view gbkText) {
    text_.assign(gbkText);
    wideText_ = widenGbk(text_);
    if (!exists()) return;
    SetWindowTextW(handle(), wideText_.c_str());
    refresh();
}

void Label::setTextColor(COLORREF color) {
    textColor_ = color;
    if (exists()) refresh();
}

void Label::setFontHeight(int pixels) {
    style_.fontHeight = pixels;
    font_.reset();
    fontMade_ = false;
    if (exists()) refresh();
}

HFONT Label::font() {
    if (!fontMade_) {
        const LOGFONTW logFont = labelFont(style_, text_);
        font_.reset(CreateFontIndirectW(&logFont));
        fontMade_ = true;
        if (!font_) traceFailure(L"tk: no font for a label; drawing with the GUI font");
    }
    return font_ ? font_.get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void Label::drawText(HDC dc) {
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
void Label::refresh() {
    RedrawWindow(handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

bool TransparentLabel::create(HWND parent, const Bounds& bounds, std::string_view name) {
    return createChild(parent, bounds, WS_EX_TRANSPARENT, kTransparentLabelClass, name);
}

LRESULT TransparentLabel::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            return eraseWithParentBackground(reinterpret_cast<HDC>(wParam));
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
            startCaptionDrag();
            return 0;
        default:
            return defaultHandling(message, wParam, lParam);
    }
}

}  // namespace tk
