#include "settings/settings.h"

#include <charconv>
#include <cstddef>

namespace deskclock {

namespace {

// Every '#' removed, stepping over double-byte characters whole so that a trail byte is
// never taken for one.
Text withoutHashes(std::string_view text) {
    Text kept;
    kept.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char byte = text[i];
        if (isGbkLeadByte(static_cast<unsigned char>(byte)) && i + 1 < text.size()) {
            kept.push_back(byte);
            kept.push_back(text[++i]);
        } else if (byte != '#') {
            kept.push_back(byte);
        }
    }
    return kept;
}

// Two bytes from 0-based `start`, cut short at the end; empty past it.
std::string_view slice(std::string_view text, std::size_t start) {
    if (start >= text.size()) return {};
    return text.substr(start, 2);
}

// The low 8 bits; for a negative number, those of its two's-complement form.
Color lowByte(std::int64_t value) {
    return static_cast<Color>(static_cast<std::uint64_t>(value) & 0xFF);
}

}  // namespace

std::int64_t hexTextToNumber(std::string_view text) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    // Upper-case only ASCII a-z; a byte from 0x80 up starts a double-byte character, which
    // stays as it is with the byte after it.
    Text upper(text);
    for (std::size_t i = 0; i < upper.size(); ++i) {
        const auto byte = static_cast<unsigned char>(upper[i]);
        if (byte >= 0x80) {
            ++i;
        } else if (byte >= 'a' && byte <= 'z') {
            upper[i] = static_cast<char>(byte - 'a' + 'A');
        }
    }
    // Unsigned arithmetic: a text long enough to overflow wraps around in two's complement
    // instead of being undefined; shorter texts give the same value either way.
    std::uint64_t number = 0;
    for (const char c : upper) {
        const std::size_t found = kDigits.find(c);
        const std::int64_t position =
            found == std::string_view::npos ? -1 : static_cast<std::int64_t>(found) + 1;
        number = number * 16 + static_cast<std::uint64_t>(position - 1);
    }
    return static_cast<std::int64_t>(number);
}

Color parseColorText(std::string_view text) {
    const Text digits = withoutHashes(text);
    const Color red = lowByte(hexTextToNumber(slice(digits, 0)));
    const Color green = lowByte(hexTextToNumber(slice(digits, 2)));
    const Color blue = lowByte(hexTextToNumber(slice(digits, 4)));
    return red + green * 0x100 + blue * 0x10000;
}

std::optional<int> parseScaleText(std::string_view text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;  // too big
    if (value < kMinScale || value > kMaxScale) return std::nullopt;
    return value;
}

std::optional<bool> parseSwitchText(std::string_view text) {
    if (text == "1") return true;
    if (text == "0") return false;
    return std::nullopt;
}

}  // namespace deskclock
