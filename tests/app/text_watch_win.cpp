// An independent watch on the running clock's time text, for tools/measure_ticks.py flips
// --watch: where clock_probe.exe sleeps a millisecond between two reads of the label's text,
// this one reads it every 0.5 ms on a high-resolution waitable timer of its own, and takes
// the precise system time before each read. It shares no code with the clock or with
// clock_probe.exe. (Wine 8 raises no EVENT_OBJECT_NAMECHANGE for SetWindowText, so a
// WinEvent hook would hear nothing.)
//   text_watch.exe SECONDS   "change text=H:MM:SS seen=MS before=MS" for each change: how far
//                            into its second the read that saw it began, and the read before
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <string>

namespace {

using FileTimeReader = void(WINAPI*)(LPFILETIME);
FileTimeReader readTime = &GetSystemTimeAsFileTime;
HWND timeLabel = nullptr;
std::wstring lastText;

std::wstring textOf(HWND window) {
    wchar_t buffer[64] = {};
    GetWindowTextW(window, buffer, 64);
    return buffer;
}

// "H:MM:SS" or "HH:MM:SS".
bool looksLikeATime(const std::wstring& text) {
    if (text.size() != 7 && text.size() != 8) return false;
    const std::size_t colon = text.size() - 6;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool wantColon = i == colon || i == colon + 3;
        if (wantColon != (text[i] == L':')) return false;
        if (!wantColon && !std::iswdigit(text[i])) return false;
    }
    return true;
}

BOOL CALLBACK findTimeLabel(HWND child, LPARAM) {
    if (!looksLikeATime(textOf(child))) return TRUE;
    timeLabel = child;
    return FALSE;
}

double millisecondOfSecond(FILETIME time) {
    const ULONGLONG ticks =
        (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<double>(ticks % 10'000'000) / 10'000.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    if (const FARPROC precise =
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetSystemTimePreciseAsFileTime")) {
        readTime = reinterpret_cast<FileTimeReader>(reinterpret_cast<void*>(precise));
    }
    const HWND clock = FindWindowW(L"tk.Form", nullptr);
    if (clock) EnumChildWindows(clock, findTimeLabel, 0);
    if (!timeLabel) {
        std::printf("label=0\n");
        return 1;
    }
    lastText = textOf(timeLabel);
    // 0x2: CREATE_WAITABLE_TIMER_HIGH_RESOLUTION; a plain timer where it is refused.
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, 0x2, TIMER_ALL_ACCESS);
    if (!timer) timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    if (!timer) {
        std::printf("timer=0\n");
        return 1;
    }
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(std::atof(argv[1]) * 1000.0);
    FILETIME before{};
    readTime(&before);
    while (GetTickCount64() < end && IsWindow(clock)) {
        LARGE_INTEGER due{};
        due.QuadPart = -5'000;  // 0.5 ms
        SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
        WaitForSingleObject(timer, INFINITE);
        FILETIME now{};
        readTime(&now);
        const std::wstring text = textOf(timeLabel);
        if (text != lastText && !text.empty()) {
            lastText = text;
            std::printf("change text=%ls seen=%.3f before=%.3f\n", text.c_str(),
                        millisecondOfSecond(now), millisecondOfSecond(before));
            std::fflush(stdout);
        }
        before = now;
    }
    CloseHandle(timer);
    return 0;
}
