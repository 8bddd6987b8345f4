// Readable traces of failures the program lives with: where a call fails and the program goes
// on as before (a window that could not be made, a timer that did not start, no desktop to
// attach to), it says so on the debug output, which a debug-output viewer shows on Windows
// and Wine logs it on its seh channel (see docs/architecture.md, "Failures").
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace tk {

// One line of debug output: `what`, newline-terminated.
void trace(std::wstring_view what);

// One line of debug output: `what`, then the system's text for `error` and its number
// ("tk: SetTimer failed: Invalid window handle. (error 1400)"). The default argument reads
// the last error at the call site, so nothing may run between the failed call and this one;
// an error of 0 adds nothing.
void traceFailure(std::wstring_view what, DWORD error = GetLastError());

// `value` in decimal digits, for a trace line or a file name. Not std::to_wstring: it formats
// through swprintf, which brings the C library's whole printf (about 22 KB) into clock.exe.
std::wstring decimalText(long long value);

// The system's message text for `error` without its line break, or empty if it has none.
std::wstring systemErrorText(DWORD error);

// Where the lines go; by default OutputDebugStringW. Tests put a recorder in its place.
// Returns the sink it replaces; an empty sink restores the default.
using TraceSink = std::function<void(std::wstring_view line)>;
TraceSink setTraceSink(TraceSink sink);

// Sends the traces to `sink` for its own lifetime, then back to where they went before.
class ScopedTraceSink {
public:
    explicit ScopedTraceSink(TraceSink sink) : previous_(setTraceSink(std::move(sink))) {}
    ScopedTraceSink(const ScopedTraceSink&) = delete;
    ScopedTraceSink& operator=(const ScopedTraceSink&) = delete;
    ~ScopedTraceSink() { setTraceSink(std::move(previous_)); }

private:
    TraceSink previous_;
};

}  // namespace tk
