#include "clockface/text.h"
#include "tests/support/gbk_text.h"

#include <gtest/gtest.h>

namespace deskclock {
namespace {

TEST(CompareText, OrdersBytesAsUnsignedWithAbsentEqualToEmpty) {
    struct Case {
        std::string_view a, b;
        int expected;
    };
    const Case cases[] = {
        {"", "", 0},
        {std::string_view{}, "", 0},
        {"", std::string_view{}, 0},
        {std::string_view{}, "a", -1},
        {"a", std::string_view{}, 1},
        {"abc", "abc", 0},
        {"ab", "abc", -1},  // a proper prefix sorts first
        {"abc", "ab", 1},
        {"\xB0", "z", 1},  // 0xB0 is above every ASCII byte
        {"z", "\xB0", -1},
        {"1", "01", 1},
        {"\xD0\xC7\xC6\xDA\xC8\xD5", "\xD0\xC7\xC6\xDA\xC1\xF9", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compareText(c.a, c.b), c.expected) << '"' << c.a << "\" vs \"" << c.b << '"';
    }
}

TEST(ConcatTexts, JoinsPartsInOrderAndTreatsAbsentAsEmpty) {
    EXPECT_EQ(concatTexts({"", "", ""}), "");
    EXPECT_EQ(concatTexts({"9", ":", std::string_view{}, "05"}), "9:05");
    EXPECT_EQ(concatTexts({"\xD0\xC7", "\xC6\xDA"}), "\xD0\xC7\xC6\xDA");
}

TEST(WriteDecimal, PadsOnlyToTheRequestedWidth) {
    const auto written = [](int value, int width) {
        char buffer[16];
        return std::string(buffer, writeDecimal(buffer, value, width));
    };
    EXPECT_EQ(written(0, 1), "0");
    EXPECT_EQ(written(7, 2), "07");
    EXPECT_EQ(written(59, 2), "59");
    EXPECT_EQ(written(2017, 1), "2017");
    EXPECT_EQ(written(123, 2), "123");
    EXPECT_EQ(written(2147483647, 1), "2147483647");
    EXPECT_EQ(written(-5, 2), "00");
}

TEST(Gbk, LeadBytesAndWellFormedness) {
    EXPECT_FALSE(isGbkLeadByte(0x80));
    EXPECT_TRUE(isGbkLeadByte(0x81));
    EXPECT_TRUE(isGbkLeadByte(0xFE));
    EXPECT_FALSE(isGbkLeadByte(0xFF));
    EXPECT_FALSE(isGbkLeadByte('\\'));
    EXPECT_TRUE(deskclock::testing::isWellFormedGbk("9:05:07 \xD0\xC7\xC6\xDA\xD2\xBB"));
    EXPECT_TRUE(deskclock::testing::isWellFormedGbk("\x81\x5C"));   // 0x5C as a trail byte
    EXPECT_FALSE(deskclock::testing::isWellFormedGbk("\xD0"));      // lead byte at the end
    EXPECT_FALSE(deskclock::testing::isWellFormedGbk("\xD0\x20"));  // no trail byte below 0x40
}

}  // namespace
}  // namespace deskclock
