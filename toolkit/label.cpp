#include "toolkit/label.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "toolkit/trace.h"

namespace tk {

namespace {
constexpr wchar_t kTransparentLabelClass[] = L"tk.TransparentLabel";
constexpr wchar_t kPlainLabelClass[] = L"tk.PlainLabel";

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

// Whether the face the system maps `logFont` to has a glyph for every character of `text`
// and, with `chineseSet`, the Chinese character set.
bool drawsWhole(const LOGFONTW& logFont, const std::wstring& text, bool chineseSet = true) {
    const Font font(CreateFontIndirectW(&logFont));
    if (!font) return false;
    const ScreenDc dc;
    const SelectedObject selected(dc.get(), font.get());
    if (chineseSet && GetTextCharset(dc.get()) != GB2312_CHARSET) return false;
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
    if (face.empty()) return logFont;
    const std::wstring text = widenGbk(gbkText);
    // An installed face draws the text itself, unless it lacks glyphs of it: GDI under Wine
    // links no other face in for a face asked for by name, and draws boxes.
    const bool installed = !installedFaces(face, DEFAULT_CHARSET).empty();
    if (installed && drawsWhole(logFont, text, false)) return logFont;

    logFont.lfCharSet = GB2312_CHARSET;
    if (drawsWhole(logFont, text)) return logFont;
    for (const std::wstring& chinese : installedFaces({}, GB2312_CHARSET)) {
        LOGFONTW candidate = logFont;
        lstrcpynW(candidate.lfFaceName, chinese.c_str(), LF_FACESIZE);
        if (drawsWhole(candidate, text)) {
            trace(L"tk: label: " + face +
                  (installed ? L" lacks glyphs of the text" : L" is not installed") +
                  L"; drawing with " + chinese);
            return candidate;
        }
    }
    trace(L"tk: label: neither " + face +
          L" nor a face with Chinese glyphs for the text is installed");
    return logFont;
}

// GetGlyphIndicesW sees no font linking: on Windows a linked face would draw the characters
// anyway, and the Chinese face taken instead is only another face of the same height. Line
// breaks and other control characters have no glyph in any face and are left out.
LOGFONTW fontForText(const LOGFONTW& base, const std::wstring& wholeText) {
    std::wstring text;
    std::copy_if(wholeText.begin(), wholeText.end(), std::back_inserter(text),
                 [](wchar_t c) { return c >= L' '; });
    if (drawsWhole(base, text, false)) return base;
    LOGFONTW chinese = base;
    chinese.lfCharSet = GB2312_CHARSET;
    chinese.lfFaceName[0] = L'\0';
    if (drawsWhole(chinese, text)) return chinese;
    for (const std::wstring& face : installedFaces({}, GB2312_CHARSET)) {
        lstrcpynW(chinese.lfFaceName, face.c_str(), LF_FACESIZE);
        if (drawsWhole(chinese, text)) return chinese;
    }
    trace(std::wstring(L"tk: no face with Chinese glyphs for the text beside ") + base.lfFaceName);
    return base;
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
    ink_.reset();
    if (!exists()) return;
    SetWindowTextW(handle(), wideText_.c_str());
    refresh();
}

void Label::setTextColor(COLORREF color) {
    textColor_ = color;
    if (exists()) refresh();
}

void Label::setFont(std::string_view gbkFace, int pixels, std::string_view gbkGlyphSample) {
    style_.fontFace.assign(gbkFace);
    glyphSample_.assign(gbkGlyphSample);
    setFontHeight(pixels);
}

TextMeasure::TextMeasure(const LOGFONTW& font)
    : font_(CreateFontIndirectW(&font)), selected_(dc_.get(), font_.get()) {}

int TextMeasure::width(std::string_view gbkText) const {
    const std::wstring text = widenGbk(gbkText);
    SIZE size{};
    if (!GetTextExtentPoint32W(dc_.get(), text.c_str(), static_cast<int>(text.size()), &size)) {
        return 0;
    }
    return size.cx;
}

void Label::setFontHeight(int pixels) {
    style_.fontHeight = pixels;
    font_.reset();
    fontMade_ = false;
    ink_.reset();
    if (exists()) refresh();
}

HFONT Label::font() const {
    if (!fontMade_) {
        const LOGFONTW logFont = labelFont(style_, glyphSample_.empty() ? text_ : glyphSample_);
        font_.reset(CreateFontIndirectW(&logFont));
        fontMade_ = true;
        if (!font_) traceFailure(L"tk: no font for a label; drawing with the GUI font");
    }
    return font_ ? font_.get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void Label::drawText(HDC dc) { drawTextIn(dc, textColor_); }

void Label::drawTextIn(HDC dc, COLORREF colour) const {
    if (text_.empty()) return;
    SelectedObject selected(dc, font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    RECT client{};
    GetClientRect(handle(), &client);
    // DrawTextW takes a writable buffer only for DT_MODIFYSTRING, which is never set here.
    DrawTextW(dc, wideText_.data(), static_cast<int>(wideText_.size()), &client,
              drawTextFlags(style_));
}

// White on black in a 32-bit bitmap of the label's size: every pixel the text touches,
// antialiased edges included, is not black.
RECT Label::inkBounds() const {
    RECT client{};
    GetClientRect(handle(), &client);
    const SIZE size{client.right, client.bottom};
    if (ink_ && size.cx == inkSize_.cx && size.cy == inkSize_.cy) return *ink_;
    RECT ink{};
    if (!text_.empty() && size.cx > 0 && size.cy > 0) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = size.cx;
        info.bmiHeader.biHeight = -size.cy;  // top-down: row 0 first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        const MemoryDc dc;
        const Bitmap bitmap(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (!dc || !bitmap || !bits) {
            traceFailure(L"tk: a label's drawn extent cannot be measured");
            return RECT{};
        }
        const SelectedObject selectedBitmap(dc.get(), bitmap.get());
        drawTextIn(dc.get(), RGB(255, 255, 255));
        GdiFlush();
        const auto* pixels = static_cast<const DWORD*>(bits);
        ink = RECT{size.cx, size.cy, 0, 0};
        for (LONG y = 0; y < size.cy; ++y) {
            for (LONG x = 0; x < size.cx; ++x) {
                if ((pixels[y * size.cx + x] & 0xFFFFFF) == 0) continue;
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x + 1);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
        }
        if (ink.left >= ink.right) ink = RECT{};
    }
    ink_ = ink;
    inkSize_ = size;
    return ink;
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
