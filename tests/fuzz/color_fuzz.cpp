// Colour values as config.ini may hold them: any bytes at all. parseColorText and
// hexTextToNumber must agree with a plain reading of the rules, written out here on its own:
// drop the '#' characters, cut three two-byte slices, read each as hexadecimal digits where
// any other byte counts as -2, keep its low byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "settings/settings.h"

namespace deskclock::fuzz {
namespace {

int digitValue(unsigned char byte) {
    if (byte >= '0' && byte <= '9') return byte - '0';
    if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
    return -2;
}

// The value each byte stands for. ASCII a-z count as A-Z, except the byte right after one from
// 0x80 up: that pair is a double-byte character and keeps its case.
std::vector<int> digitValues(std::string_view text) {
    std::vector<int> values;
    bool afterHighByte = false;
    for (const char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (!afterHighByte && byte >= 'a' && byte <= 'z')
            byte = static_cast<unsigned char>(byte - 'a' + 'A');
        values.push_back(digitValue(byte));
        afterHighByte = !afterHighByte && byte >= 0x80;
    }
    return values;
}

// n = n * 16 + value over the bytes. Up to 15 bytes this cannot overflow, so it is done in
// plain signed arithmetic; for longer texts the result is the two's-complement wrap, where
// only the last 16 bytes count because 16^16 = 2^64.
std::int64_t referenceHexNumber(std::string_view text) {
    const std::vector<int> values = digitValues(text);
    if (values.size() <= 15) {
        std::int64_t n = 0;
        for (const int value : values) n = n * 16 + value;
        return n;
    }
    std::uint64_t n = 0;
    for (std::size_t i = values.size() - 16; i < values.size(); ++i) {
        n = n * 16 + static_cast<std::uint64_t>(static_cast<std::int64_t>(values[i]));
    }
    return static_cast<std::int64_t>(n);
}

Color referenceColor(std::string_view text) {
    std::string digits;
    for (const Character& character : gbkCharacters(text)) {
        if (character.bytes != "#") digits.append(character.bytes);
    }
    Color color = 0;
    for (std::size_t part = 0; part < 3; ++part) {
        const std::size_t start = part * 2;
        const std::string_view slice =
            start < digits.size() ? std::string_view(digits).substr(start, 2) : std::string_view{};
        const auto low =
            static_cast<Color>(static_cast<std::uint64_t>(referenceHexNumber(slice)) & 0xFF);
        color |= low << (8 * part);
    }
    return color;
}

}  // namespace
}  // namespace deskclock::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace deskclock;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const Color color = parseColorText(text);
    fuzz::require((color >> 24) == 0, "the colour's top byte is 0");
    fuzz::require(color == fuzz::referenceColor(text), "parseColorText follows the reading rules");
    fuzz::require(hexTextToNumber(text) == fuzz::referenceHexNumber(text),
                  "hexTextToNumber follows the reading rules");
    return 0;
}
