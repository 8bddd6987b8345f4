/*
 * Byte-wise comparison of texts and joining of texts.
 */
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
    // When the common bytes are equal, the shorter text sorts first.
    return a.size() < b.size() ? -1 : 1;
}

Text concatTexts(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (auto part : parts) size += part.size();
    Text joined;
    // The total size is reserved first, so the appends below never reallocate.
    joined.reserve(size);
    for (auto part : parts) joined.append(part);
    return joined;
}

}  // namespace deskclock
