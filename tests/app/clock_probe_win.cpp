// Reports what the running clock window looks like to the window system, one "key=value"
// line each, texts in UTF-8. Used by the end-to-end tests; exits 1 if no clock is running.
//   clock_probe.exe              the window, its place, owner and components
//   clock_probe.exe memory       the memory figures of the clock's process
//   clock_probe.exe hold PATH    opens PATH without sharing and keeps it until stdin ends
//   clock_probe.exe codepage     the system's ANSI code page
//   clock_probe.exe desktop NAME ...  any of the above on the Wine virtual desktop NAME
//   clock_probe.exe mode W H     changes the display mode to W x H (ChangeDisplaySettingsEx;
//                                under Wine it takes effect inside a virtual desktop)
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

std::string windowText(HWND window) {
    wchar_t buffer[512] = {};
    GetWindowTextW(window, buffer, 512);
    return utf8(buffer);
}

std::string className(HWND window) {
    wchar_t buffer[256] = {};
    if (window) GetClassNameW(window, buffer, 256);
    return utf8(buffer);
}

BOOL CALLBACK printChild(HWND child, LPARAM parent) {
    if (GetParent(child) != reinterpret_cast<HWND>(parent)) return TRUE;
    RECT r{};
    GetWindowRect(child, &r);
    POINT origin{r.left, r.top};
    ScreenToClient(reinterpret_cast<HWND>(parent), &origin);
    std::printf("child=%s|%ld,%ld,%ld,%ld|%d|%s\n", className(child).c_str(), origin.x, origin.y,
                r.right - r.left, r.bottom - r.top, IsWindowVisible(child) ? 1 : 0,
                windowText(child).c_str());
    return TRUE;
}

// True if no visible top-level window lies below `window` in the z-order.
bool isBottomOfVisible(HWND window) {
    for (HWND next = GetWindow(window, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT)) {
        if (IsWindowVisible(next)) return false;
    }
    return true;
}

struct Handle {
    HANDLE value;
    ~Handle() {
        if (value && value != INVALID_HANDLE_VALUE) CloseHandle(value);
    }
};

// Wine quirk: WorkingSetSize is the Unix process's resident size and PagefileUsage its
// committed private memory; PrivateUsage stays 0, so it is not printed.
int printMemory(HWND clock) {
    DWORD pid = 0;
    GetWindowThreadProcessId(clock, &pid);
    const Handle process{OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid)};
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!process.value || !GetProcessMemoryInfo(process.value, &counters, sizeof counters)) {
        std::printf("memory=0\n");
        return 1;
    }
    std::printf("memory=1 pid=%lu working_set=%zu peak_working_set=%zu pagefile=%zu\n",
                static_cast<unsigned long>(pid), counters.WorkingSetSize,
                counters.PeakWorkingSetSize, counters.PagefileUsage);
    return 0;
}

// Stands for a program that has the settings file open for writing: no other process can
// open it until the handle is closed.
int holdFile(const char* path) {
    const Handle file{CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr)};
    std::printf("held=%d\n", file.value != INVALID_HANDLE_VALUE ? 1 : 0);
    std::fflush(stdout);
    if (file.value == INVALID_HANDLE_VALUE) return 1;
    while (std::getchar() != EOF) {
    }
    return 0;
}

int changeMode(const char* width, const char* height) {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = static_cast<DWORD>(std::atoi(width));
    mode.dmPelsHeight = static_cast<DWORD>(std::atoi(height));
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    const LONG result = ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr);
    std::printf("mode=%ld screen=%d,%d\n", result, GetSystemMetrics(SM_CXSCREEN),
                GetSystemMetrics(SM_CYSCREEN));
    return result == DISP_CHANGE_SUCCESSFUL ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Before any window call: a thread's desktop cannot change once it has windows.
    if (argc >= 3 && std::strcmp(argv[1], "desktop") == 0) {
        const std::wstring name(argv[2], argv[2] + std::strlen(argv[2]));
        const HDESK desktop = OpenDesktopW(name.c_str(), 0, FALSE, GENERIC_ALL);
        if (!desktop || !SetThreadDesktop(desktop)) {
            std::printf("desktop=0\n");
            return 1;
        }
        argc -= 2;
        argv += 2;
    }
    if (argc == 3 && std::strcmp(argv[1], "hold") == 0) return holdFile(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "codepage") == 0) {
        std::printf("codepage=%u\n", GetACP());
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "mode") == 0) return changeMode(argv[2], argv[3]);
    const HWND clock = FindWindowW(L"tk.Form", nullptr);
    if (!clock) {
        std::printf("found=0\n");
        return 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "memory") == 0) return printMemory(clock);
    RECT r{};
    GetWindowRect(clock, &r);
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    const BOOL layered = GetLayeredWindowAttributes(clock, &key, &alpha, &flags);
    const HWND owner = GetWindow(clock, GW_OWNER);
    std::printf("found=1\n");
    std::printf("rect=%ld,%ld,%ld,%ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    std::printf("visible=%d\n", IsWindowVisible(clock) ? 1 : 0);
    const HDC screen = GetDC(nullptr);
    std::printf("screen_dpi=%d\n", GetDeviceCaps(screen, LOGPIXELSY));  // the prefix's LogPixels
    ReleaseDC(nullptr, screen);
    std::printf("style=0x%08lX\n", static_cast<unsigned long>(GetWindowLongW(clock, GWL_STYLE)));
    std::printf("exstyle=0x%08lX\n", static_cast<unsigned long>(GetWindowLongW(clock, GWL_EXSTYLE)));
    std::printf("layered=%d key=0x%06lX alpha=%u flags=%lu\n", layered ? 1 : 0,
                static_cast<unsigned long>(key), alpha, static_cast<unsigned long>(flags));
    std::printf("owner=%p owner_class=%s\n", static_cast<void*>(owner), className(owner).c_str());
    std::printf("owner_parent_class=%s\n", className(owner ? GetParent(owner) : nullptr).c_str());
    std::printf("foreground=%d\n", GetForegroundWindow() == clock ? 1 : 0);
    std::printf("bottom=%d\n", isBottomOfVisible(clock) ? 1 : 0);
    EnumChildWindows(clock, printChild, reinterpret_cast<LPARAM>(clock));
    return 0;
}
