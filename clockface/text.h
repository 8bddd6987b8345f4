// Text: the program's string type. A byte string in code page 936 (GBK); an absent text and
// an empty text are the same value. std::string owns its bytes, so every text is released by
// its owner automatically, and "a new Text" is simply a returned value.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace deskclock {

using Text = std::string;

// Byte-wise order of two texts, each byte taken as unsigned: -1, 0 or 1. A proper prefix
// sorts first; an absent (empty) text equals an empty one.
int compareText(std::string_view a, std::string_view b);

// The parts joined in order with nothing between them; always a new text.
Text concatTexts(std::initializer_list<std::string_view> parts);

// Code page 936's lead-byte rule, as the system's IsDBCSLeadByteEx(936, b) applies it:
// 0x81..0xFE start a double-byte character, every other byte stands alone.
constexpr bool isGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// The n-th character of a list of Chinese characters, each two bytes in code page 936 (the
// stems, branches, animals and numerals of the generated text lists).
constexpr std::string_view nthCharacter(std::string_view list, int n) {
    return list.substr(static_cast<std::size_t>(n) * 2, 2);
}

// Writes the decimal digits of `value`, at least `width` of them (zero-padded), at `out` and
// returns the end. Negative values write as 0. The clock's numbers are small: the caller's
// buffer holds 10 digits or `width`, whichever is more. No allocation: the tick runs every
// second.
inline char* writeDecimal(char* out, int value, int width = 1) {
    char digits[10];
    int count = 0;
    unsigned rest = value < 0 ? 0u : static_cast<unsigned>(value);
    do {
        digits[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    for (; width > count; --width) *out++ = '0';
    while (count > 0) *out++ = digits[--count];
    return out;
}

}  // namespace deskclock
