#include "clockface/text.h"

#include <cstddef>

namespace deskclock {

int compareText(std::string_view a, std::string_view b) {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

Text concatTexts(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (auto part : parts) size += part.size();
    Text joined;
    joined.reserve(size);
    for (auto part : parts) joined.append(part);
    return joined;
}

bool isWellFormedGbk(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isGbkLeadByte(static_cast<unsigned char>(text[i]))) continue;
        if (i + 1 == text.size()) return false;
        const auto trail = static_cast<unsigned char>(text[++i]);
        if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return false;
    }
    return true;
}

Text decimalText(long long value, int width) {
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (count < width && count < 20) digits[count++] = '0';
    Text text;
    text.reserve(static_cast<std::size_t>(count));
    while (count > 0) text.push_back(digits[--count]);
    return text;
}

}  // namespace deskclock
