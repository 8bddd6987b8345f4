// What the fuzz targets share: failing a property loudly, and their own splitting of a text
// into characters.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "clockface/text.h"

namespace deskclock::fuzz {

// A broken property is a finding: say which, and abort so libFuzzer keeps the input.
inline void require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

// Splits a code page 936 text the way the program steps through it: a lead byte and the byte
// after it are one character; every other byte, and a lead byte at the very end, stands alone.
struct Character {
    std::size_t offset;
    std::string_view bytes;
};

inline std::vector<Character> gbkCharacters(std::string_view text) {
    std::vector<Character> characters;
    std::size_t offset = 0;
    while (offset < text.size()) {
        const bool twoBytes =
            isGbkLeadByte(static_cast<unsigned char>(text[offset])) && offset + 1 < text.size();
        const std::size_t length = twoBytes ? 2 : 1;
        characters.push_back({offset, text.substr(offset, length)});
        offset += length;
    }
    return characters;
}

}  // namespace deskclock::fuzz
