#include "settings/config_edit.h"

#include <cstddef>

namespace deskclock {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

template <typename Char>
using View = std::basic_string_view<Char>;

template <typename Char>
std::basic_string<Char> widened(std::string_view ascii) {
    return std::basic_string<Char>(ascii.begin(), ascii.end());
}

template <typename Char>
bool isBlank(Char c) {
    return c == Char(' ') || c == Char('\t');
}

template <typename Char>
View<Char> trimmed(View<Char> text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

template <typename Char>
bool sameName(View<Char> text, std::string_view name) {
    if (text.size() != name.size()) return false;
    const auto lower = [](auto c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; };
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (lower(static_cast<unsigned long>(text[i])) !=
            lower(static_cast<unsigned long>(static_cast<unsigned char>(name[i])))) {
            return false;
        }
    }
    return true;
}

template <typename Char>
std::basic_string<Char> edited(View<Char> text, std::string_view section, std::string_view key,
                               std::string_view value) {
    const std::size_t firstNewline = text.find(Char('\n'));
    const bool crlf = firstNewline == View<Char>::npos ||
                      (firstNewline > 0 && text[firstNewline - 1] == Char('\r'));
    const std::basic_string<Char> lineEnd = widened<Char>(crlf ? "\r\n" : "\n");
    const std::basic_string<Char> keyLine = widened<Char>(key) + Char('=') + widened<Char>(value);

    bool inSection = false;
    std::size_t sectionBody = View<Char>::npos;  // where the first matching section's lines start
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t newline = text.find(Char('\n'), start);
        const std::size_t next = newline == View<Char>::npos ? text.size() : newline + 1;
        View<Char> line =
            text.substr(start, (newline == View<Char>::npos ? text.size() : newline) - start);
        if (!line.empty() && line.back() == Char('\r')) line.remove_suffix(1);
        const View<Char> content = trimmed(line);
        if (!content.empty() && content.front() == Char('[')) {
            if (sectionBody != View<Char>::npos) break;  // past the first matching section
            const std::size_t close = content.find(Char(']'));
            inSection = close != View<Char>::npos &&
                        sameName(trimmed(content.substr(1, close - 1)), section);
            if (inSection) sectionBody = next;
        } else if (inSection) {
            const std::size_t equals = line.find(Char('='));
            if (equals != View<Char>::npos && sameName(trimmed(line.substr(0, equals)), key)) {
                std::size_t from = start + equals + 1;
                const std::size_t to = start + line.size();
                while (from < to && isBlank(text[from])) ++from;
                return std::basic_string<Char>(text.substr(0, from)) + widened<Char>(value) +
                       std::basic_string<Char>(text.substr(to));
            }
        }
        start = next;
    }
    const bool endsWithNewline = !text.empty() && text.back() == Char('\n');
    if (sectionBody != View<Char>::npos) {
        const std::basic_string<Char> before =
            sectionBody == text.size() && !endsWithNewline ? lineEnd : std::basic_string<Char>{};
        return std::basic_string<Char>(text.substr(0, sectionBody)) + before + keyLine + lineEnd +
               std::basic_string<Char>(text.substr(sectionBody));
    }
    std::basic_string<Char> result(text);
    if (!text.empty() && !endsWithNewline) result += lineEnd;
    return result + Char('[') + widened<Char>(section) + Char(']') + lineEnd + keyLine + lineEnd;
}

}  // namespace

std::optional<std::string> withConfigValue(std::string_view file, std::string_view section,
                                           std::string_view key, std::string_view value) {
    if (file.starts_with(kUtf16BeBom)) return std::nullopt;
    if (file.starts_with(kUtf16LeBom)) {
        if (file.size() % 2 != 0) return std::nullopt;
        std::u16string units;
        for (std::size_t i = kUtf16LeBom.size(); i < file.size(); i += 2) {
            units.push_back(static_cast<char16_t>(static_cast<unsigned char>(file[i]) |
                                                  static_cast<unsigned char>(file[i + 1]) << 8));
        }
        std::string bytes(kUtf16LeBom);
        for (const char16_t unit : edited<char16_t>(units, section, key, value)) {
            bytes.push_back(static_cast<char>(unit & 0xFF));
            bytes.push_back(static_cast<char>(unit >> 8));
        }
        return bytes;
    }
    const std::string_view bom = file.starts_with(kUtf8Bom) ? kUtf8Bom : std::string_view{};
    return std::string(bom) + edited<char>(file.substr(bom.size()), section, key, value);
}

}  // namespace deskclock
