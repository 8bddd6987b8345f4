// The face a label draws with, under the system's code page: the test command runs this under
// code pages 936 and 1252. On a Western system a face missing for the Chinese texts must not
// fall back to one without Chinese glyphs.
#include <string>

#include <gtest/gtest.h>

#include "toolkit/label.h"

namespace tk::testing {
namespace {

constexpr char kYaHei[] = "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA";  // 微软雅黑 in code page 936

struct FontInDc {
    explicit FontInDc(const LOGFONTW& logFont)
        : dc(GetDC(nullptr)),
          font(CreateFontIndirectW(&logFont)),
          previous(SelectObject(dc, font)) {}
    ~FontInDc() {
        SelectObject(dc, previous);
        DeleteObject(font);
        ReleaseDC(nullptr, dc);
    }
    std::wstring face() const {
        wchar_t name[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, name);
        return name;
    }
    // Characters of `text` that the face has no glyph for.
    int missingGlyphs(const std::wstring& text) const {
        std::wstring glyphs(text.size(), L'\0');
        GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()),
                         reinterpret_cast<WORD*>(glyphs.data()), GGI_MARK_NONEXISTING_GLYPHS);
        int missing = 0;
        for (const wchar_t glyph : glyphs) missing += glyph == 0xFFFF ? 1 : 0;
        return missing;
    }

    HDC dc;
    HFONT font;
    HGDIOBJ previous;
};

// Weekday, lunar date, date and time texts: Chinese, brackets and digits, each from one face.
constexpr const char* kTexts[] = {
    "\xD0\xC7\xC6\xDA\xC1\xF9",                                            // 星期六
    "\xB6\xA1\xD3\xCF\xC4\xEA(\xBC\xA6)\xD5\xFD\xD4\xC2\xD8\xA5\xD2\xBB",  // 丁酉年(鸡)正月廿一
    "2017-02-17", "19:33:30"};

TEST(LabelFont, AMissingFaceFallsBackToOneWithEveryGlyphOfTheText) {
    const LabelStyle style{kYaHei, 29, HorizontalAlignment::right, VerticalAlignment::centre, true};
    for (const char* text : kTexts) {
        const LOGFONTW logFont = labelFont(style, text);
        EXPECT_EQ(logFont.lfHeight, -29);
        const FontInDc font(logFont);
        SCOPED_TRACE(font.face());
        EXPECT_EQ(GetTextCharset(font.dc), GB2312_CHARSET);
        EXPECT_EQ(font.missingGlyphs(widenGbk(text)), 0) << "code page " << GetACP();
    }
}

int CALLBACK firstFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<std::wstring*>(found) = font->lfFaceName;
    return 0;
}

TEST(LabelFont, AnInstalledFaceIsUsedAsAsked) {
    std::wstring installed;
    LOGFONTW query{};
    query.lfCharSet = ANSI_CHARSET;
    const HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(dc, &query, firstFace, reinterpret_cast<LPARAM>(&installed), 0);
    ReleaseDC(nullptr, dc);
    ASSERT_FALSE(installed.empty());
    std::string ascii(installed.begin(), installed.end());  // Western face names are ASCII
    const LOGFONTW logFont = labelFont(LabelStyle{ascii, 20}, "19:33:30");
    EXPECT_EQ(logFont.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(std::wstring(logFont.lfFaceName), installed);
    EXPECT_EQ(FontInDc(logFont).face(), installed);
}

}  // namespace
}  // namespace tk::testing
