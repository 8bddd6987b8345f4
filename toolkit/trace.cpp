/*
 * Builds each trace line and hands it to one process-wide sink: the function last given to
 * setTraceSink, or OutputDebugStringW while that is empty. trace only appends a newline;
 * traceFailure first adds the system's text and the decimal number of a nonzero error.
 */
#include "toolkit/trace.h"

#include <charconv>
#include <string>
#include <utility>

namespace tk {

namespace {
TraceSink& sink() {
    static TraceSink current;
    return current;
}

void emit(const std::wstring& line) {
    if (const TraceSink& current = sink()) {
        current(line);
    } else {
        OutputDebugStringW(line.c_str());
    }
}
}  // namespace

TraceSink setTraceSink(TraceSink replacement) {
    return std::exchange(sink(), std::move(replacement));
}

std::wstring systemErrorText(DWORD error) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // FormatMessageW returns 0 and leaves the buffer null when the system has no text for the
    // error, so the result is then empty.
    std::wstring text(buffer ? buffer : L"", length);
    if (buffer) LocalFree(buffer);
    // The system's texts end with a line break (CR LF), sometimes after a space.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
        text.pop_back();
    }
    return text;
}

void trace(std::wstring_view what) {
    std::wstring line(what);
    line += L'\n';
    emit(line);
}

std::wstring decimalText(long long value) {
    char digits[24];
    // 24 chars hold any long long (at most 20 with its sign), so to_chars cannot run out of room.
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::wstring(static_cast<const char*>(digits), end);
}

void traceFailure(std::wstring_view what, DWORD error) {
    std::wstring line(what);
    if (error != 0) {
        line += L": ";
        const std::wstring text = systemErrorText(error);
        if (!text.empty()) line += text + L' ';
        line += L"(error " + decimalText(error) + L')';
    }
    line += L'\n';
    emit(line);
}

}  // namespace tk
