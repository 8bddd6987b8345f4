// Text labels: a transparent one that draws only its glyphs over the window beneath, and a
// plain one that fills its rectangle with its own background colour.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "toolkit/handles.h"
#include "toolkit/window.h"

namespace tk {

enum class HorizontalAlignment { left, centre, right };
enum class VerticalAlignment { top, centre, bottom };

struct LabelStyle {
    std::string fontFace;  // code page 936 bytes
    int fontHeight = 12;   // character height in pixels
    HorizontalAlignment horizontal = HorizontalAlignment::left;
    VerticalAlignment vertical = VerticalAlignment::centre;
    bool wordWrap = true;
};

// The DrawText flags for a label's alignment and wrapping, DT_NOCLIP always. With word wrap
// the vertical alignment has no effect: DT_VCENTER works only with DT_SINGLELINE.
UINT drawTextFlags(const LabelStyle& style);

// The font a label draws with: the style's face and height; where that face is not installed,
// or lacks a glyph of `gbkText` (a Latin face and a Chinese text), a face with the Chinese
// character set that has every glyph of `gbkText`: the style's glyph sample, or the text the
// label holds when it first draws.
LOGFONTW labelFont(const LabelStyle& style, std::string_view gbkText);

// Widths of texts in one font, as DrawText lays them on one line.
class TextMeasure {
public:
    explicit TextMeasure(const LOGFONTW& font);
    int width(std::string_view gbkText) const;

private:
    ScreenDc dc_;
    Font font_;
    SelectedObject selected_;
};

// `base` if the face the system maps it to has a glyph for every character of `text`; else
// the same font in a face with the Chinese character set that has them all (the system's
// choice for the set first). For a control whose font the system picks, such as the tooltip:
// on a Western system that font has no Chinese glyphs, and Wine links in no other face.
LOGFONTW fontForText(const LOGFONTW& base, const std::wstring& text);

// What the toolkit's two labels share: a GBK text, its colour and font, and drawing it.
class Label : public Window {
public:
    void setText(std::string_view gbkText);
    const std::string& text() const { return text_; }
    void setTextColor(COLORREF color);
    COLORREF textColor() const { return textColor_; }
    // A new character height in pixels (a display scale's): the font is made again.
    void setFontHeight(int pixels);
    int fontHeight() const { return style_.fontHeight; }
    // A new face and height, the face chosen for the glyphs of `gbkGlyphSample` (every text
    // the label can show) rather than for the label's text when it first draws. The font is
    // made again.
    void setFont(std::string_view gbkFace, int pixels, std::string_view gbkGlyphSample);
    const LabelStyle& style() const { return style_; }
    // The rectangle the text's drawn pixels span, in the label's client coordinates; empty
    // for an empty text. The text is drawn once into a bitmap as a paint draws it, and the
    // rectangle kept until the text, the font or the label's size changes.
    RECT inkBounds() const;

protected:
    Label(LabelStyle style, std::string_view text)
        : style_(std::move(style)), text_(text), wideText_(widenGbk(text_)) {}
    bool createChild(HWND parent, const Bounds& bounds, DWORD exStyle, const wchar_t* className,
                     std::string_view name);
    // Draws the text once, transparently, in the text colour over the label's client area.
    void drawText(HDC dc);
    // Repaints the label's rectangle now: background first, then the text.
    void refresh();

private:
    HFONT font() const;
    void drawTextIn(HDC dc, COLORREF colour) const;

    LabelStyle style_;
    std::string glyphSample_;  // empty: the face is chosen for text_
    std::string text_;
    // text_ in UTF-16, made once per set: the window text and every paint use it.
    std::wstring wideText_;
    COLORREF textColor_ = RGB(0, 0, 0);
    // Made when first drawn or measured.
    mutable Font font_;
    mutable bool fontMade_ = false;
    // inkBounds' rectangle, and the label's size it was found at (none: found for no text yet).
    mutable std::optional<RECT> ink_;
    mutable SIZE inkSize_{};
};

// No background of its own: its erase paints the parent's background under it, so a new,
// shorter text leaves no trace of the old one. A left press goes no further than the label.
class TransparentLabel final : public Label {
public:
    TransparentLabel(LabelStyle style, std::string_view text) : Label(std::move(style), text) {}
    bool create(HWND parent, const Bounds& bounds, std::string_view name);

private:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Fills its rectangle with its background colour; a left press on it drags the top-level
// window, as a press on a title bar would.
class PlainLabel final : public Label {
public:
    PlainLabel(LabelStyle style, std::string_view text) : Label(std::move(style), text) {}
    bool create(HWND parent, const Bounds& bounds, std::string_view name);
    void setBackgroundColor(COLORREF color);
    COLORREF backgroundColor() const { return background_; }

private:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onEraseBackground(HDC dc);

    COLORREF background_ = GetSysColor(COLOR_BTNFACE);
};

}  // namespace tk
