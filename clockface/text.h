// Text: the program's string type. A byte string in code page 936 (GBK); an absent text and
// an empty text are the same value. std::string owns its bytes, so every text is released by
// its owner automatically, and "a new Text" is simply a returned value.
#pragma once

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

// Whether `text` is well formed in code page 936: every lead byte is followed by a trail byte
// (0x40..0x7E or 0x80..0xFE) and no trail byte stands alone after the last lead byte.
bool isWellFormedGbk(std::string_view text);

// Decimal digits of a non-negative number, at least `width` of them (zero-padded).
Text decimalText(long long value, int width = 1);

}  // namespace deskclock
