// Code page 936 (GBK) facts the tests check texts and paths against.
#pragma once

#include <cstddef>
#include <string_view>

#include "clockface/text.h"
#include "settings/settings.h"

namespace deskclock::testing {

// Whether `text` is well formed in code page 936: every lead byte is followed by a trail byte
// (0x40..0x7E or 0x80..0xFE) and no trail byte stands alone after the last lead byte.
inline bool isWellFormedGbk(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isGbkLeadByte(static_cast<unsigned char>(text[i]))) continue;
        if (i + 1 == text.size()) return false;
        const auto trail = static_cast<unsigned char>(text[++i]);
        if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return false;
    }
    return true;
}

// Code page 936's lead bytes as the path split takes them.
inline LeadBytes gbkLeadBytes() {
    LeadBytes leadBytes;
    for (unsigned byte = 0; byte < 256; ++byte) {
        leadBytes[byte] = isGbkLeadByte(static_cast<unsigned char>(byte));
    }
    return leadBytes;
}

}  // namespace deskclock::testing
