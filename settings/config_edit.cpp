/*
 * Sets one key's value in an INI-style file's text and returns the new text, keeping every other
 * byte. withConfigValue picks the unit width from the byte-order mark and keeps the mark. edited
 * then rewrites the value in the first matching section, inserts a key line after that section's
 * header, or appends a new section.
 */
#include "settings/config_edit.h"

#include <cstddef>

namespace deskclock {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// The file's text as code units of one byte (the code page, UTF-8) or two (UTF-16 LE), read
// and written in place: only ASCII is ever looked for or added, and positions are unit
// indices. One routine for both widths, not a template: clock.exe carries one copy.
class Units {
public:
    Units(std::string_view bytes, std::size_t width) : bytes_(bytes), width_(width) {}
    std::size_t size() const { return bytes_.size() / width_; }
    // A two-byte unit is little-endian, so 'A' is the bytes 0x41 0x00.
    unsigned at(std::size_t i) const {
        const auto low = static_cast<unsigned char>(bytes_[i * width_]);
        return width_ == 1
                   ? low
                   : low | static_cast<unsigned>(static_cast<unsigned char>(bytes_[i * width_ + 1]))
                               << 8;
    }
    // Units [from, to) as bytes.
    std::string_view slice(std::size_t from, std::size_t to) const {
        return bytes_.substr(from * width_, (to - from) * width_);
    }
    // ASCII text in this width.
    std::string encoded(std::string_view ascii) const {
        if (width_ == 1) return std::string(ascii);
        std::string out;
        for (const char c : ascii) {
            out.push_back(c);
            out.push_back('\0');
        }
        return out;
    }
    std::size_t find(unsigned unit, std::size_t from, std::size_t to) const {
        for (std::size_t i = from; i < to; ++i) {
            if (at(i) == unit) return i;
        }
        return to;
    }

private:
    std::string_view bytes_;
    std::size_t width_;
};

bool isBlank(unsigned unit) { return unit == ' ' || unit == '\t'; }

// [from, to) without blanks at either end.
void trim(const Units& text, std::size_t& from, std::size_t& to) {
    while (from < to && isBlank(text.at(from))) ++from;
    while (to > from && isBlank(text.at(to - 1))) --to;
}

// Only ASCII A..Z are folded to lower case, after blanks at both ends are dropped: " POS " matches
// "pos".
bool sameName(const Units& text, std::size_t from, std::size_t to, std::string_view name) {
    trim(text, from, to);
    if (to - from != name.size()) return false;
    const auto lower = [](unsigned c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (lower(text.at(from + i)) != lower(static_cast<unsigned char>(name[i]))) return false;
    }
    return true;
}

std::string edited(const Units& text, std::string_view section, std::string_view key,
                   std::string_view value) {
    const std::size_t size = text.size();
    const std::size_t firstNewline = text.find('\n', 0, size);
    // New lines copy the first line ending: CRLF when that newline has a '\r' before it, and when
    // there is no newline at all, so an empty file gets CRLF.
    const bool crlf =
        firstNewline == size || (firstNewline > 0 && text.at(firstNewline - 1) == '\r');
    const std::string lineEnd = text.encoded(crlf ? "\r\n" : "\n");
    std::string keyLine = text.encoded(key);
    keyLine += text.encoded("=");
    keyLine += text.encoded(value);

    bool inSection = false;
    // size + 1 means no matching section; a body can start at size when the header is the last
    // line.
    std::size_t sectionBody = size + 1;  // where the first matching section's lines start
    for (std::size_t start = 0; start < size;) {
        const std::size_t newline = text.find('\n', start, size);
        const std::size_t next = newline == size ? size : newline + 1;
        std::size_t end = newline;
        if (end > start && text.at(end - 1) == '\r') --end;
        std::size_t from = start, to = end;
        trim(text, from, to);
        if (from < to && text.at(from) == '[') {
            // Only the first matching section is searched; the next header ends the search.
            if (sectionBody <= size) break;  // past the first matching section
            const std::size_t close = text.find(']', from, to);
            inSection = close < to && sameName(text, from + 1, close, section);
            if (inSection) sectionBody = next;
        } else if (inSection) {
            const std::size_t equals = text.find('=', start, end);
            // The first line in the section whose text before its first '=' names the key wins;
            // later duplicates are kept as they are.
            if (equals < end && sameName(text, start, equals, key)) {
                std::size_t valueStart = equals + 1;
                while (valueStart < end && isBlank(text.at(valueStart))) ++valueStart;
                // The text up to the first non-blank after '=' and the line's ending are kept, and
                // all between is replaced: "pos = 2 ;x" becomes "pos = 3" for value 3.
                return std::string(text.slice(0, valueStart)) + text.encoded(value) +
                       std::string(text.slice(end, size));
            }
        }
        start = next;
    }
    const bool endsWithNewline = size > 0 && text.at(size - 1) == '\n';
    if (sectionBody <= size) {
        // The key line becomes the section's first line; a break goes before it only when the
        // header is the last line and has none.
        const std::string before = sectionBody == size && !endsWithNewline ? lineEnd : "";
        return std::string(text.slice(0, sectionBody)) + before + keyLine + lineEnd +
               std::string(text.slice(sectionBody, size));
    }
    std::string result(text.slice(0, size));
    // With no matching section, the section and key are appended, after a line break if the last
    // line lacks one.
    if (size > 0 && !endsWithNewline) result += lineEnd;
    result += text.encoded("[");
    result += text.encoded(section);
    result += text.encoded("]");
    return result + lineEnd + keyLine + lineEnd;
}

}  // namespace

std::optional<std::string> withConfigValue(std::string_view file, std::string_view section,
                                           std::string_view key, std::string_view value) {
    // Big-endian UTF-16, and a little-endian body of an odd byte count, give none.
    if (file.starts_with(kUtf16BeBom)) return std::nullopt;
    if (file.starts_with(kUtf16LeBom)) {
        if (file.size() % 2 != 0) return std::nullopt;
        return std::string(kUtf16LeBom) +
               edited(Units(file.substr(kUtf16LeBom.size()), 2), section, key, value);
    }
    const std::string_view bom = file.starts_with(kUtf8Bom) ? kUtf8Bom : std::string_view{};
    return std::string(bom) + edited(Units(file.substr(bom.size()), 1), section, key, value);
}

}  // namespace deskclock
