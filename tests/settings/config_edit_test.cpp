#include "settings/config_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace deskclock {
namespace {

std::optional<std::string> withPos(std::string_view file) {
    return withConfigValue(file, "config", "pos", "-20,300");
}

// Only the pos line's value changes; everything else, byte for byte, stays.
TEST(ConfigEditTest, ChangesOnlyThePosValue) {
    struct Case {
        const char* name;
        std::string_view before;
        std::string_view after;
    };
    const Case cases[] = {
        {"comments, order, blank lines and other keys stay",
         "; my clock\r\n\r\n[config]\r\nTime_color=FF0000\r\npos=2\r\n\r\n; end\r\nremember=1\r\n",
         "; my clock\r\n\r\n[config]\r\nTime_color=FF0000\r\npos=-20,300\r\n\r\n; "
         "end\r\nremember=1\r\n"},
        {"\\n line ends", "[config]\npos=1\nscale=150\n", "[config]\npos=-20,300\nscale=150\n"},
        {"no line end at the end", "[config]\npos=1", "[config]\npos=-20,300"},
        {"an empty value", "[config]\r\npos=\r\n", "[config]\r\npos=-20,300\r\n"},
        {"spacing around '=' and the key's case as written", "[Config]\r\n  POS = 2 \r\n",
         "[Config]\r\n  POS = -20,300\r\n"},
        {"a commented-out pos is no pos", "[config]\r\n;pos=1\r\npos=2\r\n",
         "[config]\r\n;pos=1\r\npos=-20,300\r\n"},
        {"only the first pos of the first [config]",
         "[other]\r\npos=9\r\n[config]\r\npos=1\r\npos=2\r\n[config]\r\npos=3\r\n",
         "[other]\r\npos=9\r\n[config]\r\npos=-20,300\r\npos=2\r\n[config]\r\npos=3\r\n"},
        {"keys that only begin with pos", "[config]\r\nposition=1\r\npos2=1\r\npos=1\r\n",
         "[config]\r\nposition=1\r\npos2=1\r\npos=-20,300\r\n"},
        {"GBK bytes around it",
         "; \xD6\xD0\xCE\xC4\r\n[config]\r\nfont=\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA\r\npos=1\r\n",
         "; "
         "\xD6\xD0\xCE\xC4\r\n[config]\r\nfont=\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA\r\npos=-20,"
         "300\r\n"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF[config]\r\npos=1\r\n",
         "\xEF\xBB\xBF[config]\r\npos=-20,300\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(withPos(c.before), c.after) << c.name;
}

TEST(ConfigEditTest, AddsAMissingPosUnderConfigAndAMissingSectionAtTheEnd) {
    struct Case {
        const char* name;
        std::string_view before;
        std::string_view after;
    };
    const Case cases[] = {
        {"first line of the section", "[config]\r\nTime_color=FF0000\r\n[more]\r\nx=1\r\n",
         "[config]\r\npos=-20,300\r\nTime_color=FF0000\r\n[more]\r\nx=1\r\n"},
        {"a section that is the last line, without a line end", "; hi\n[config]",
         "; hi\n[config]\npos=-20,300\n"},
        {"no section", "[other]\r\nx=1\r\n", "[other]\r\nx=1\r\n[config]\r\npos=-20,300\r\n"},
        {"no section and no line end at the end", "[other]\nx=1",
         "[other]\nx=1\n[config]\npos=-20,300\n"},
        {"an empty file", "", "[config]\r\npos=-20,300\r\n"},
        {"a pos in another section only", "[other]\r\npos=1\r\n",
         "[other]\r\npos=1\r\n[config]\r\npos=-20,300\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(withPos(c.before), c.after) << c.name;
}

std::string utf16le(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

TEST(ConfigEditTest, KeepsUtf16AndRefusesWhatItCannotEditSafely) {
    EXPECT_EQ(withPos(utf16le(u"; \u65F6\u949F\r\n[config]\r\npos=2\r\n")),
              utf16le(u"; \u65F6\u949F\r\n[config]\r\npos=-20,300\r\n"));
    EXPECT_EQ(withPos(utf16le(u"[config]\r\nscale=150\r\n")),
              utf16le(u"[config]\r\npos=-20,300\r\nscale=150\r\n"));
    EXPECT_EQ(withPos("\xFE\xFF\x00[\x00"
                      "c"),
              std::nullopt)
        << "UTF-16 BE";
    EXPECT_EQ(withPos(utf16le(u"[config]") + "x"), std::nullopt) << "an odd number of bytes";
}

}  // namespace
}  // namespace deskclock
