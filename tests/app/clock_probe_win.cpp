// Reports what the running clock window looks like to the window system, one "key=value"
// line each, texts in UTF-8. Used by the end-to-end tests; exits 1 if no clock is running.
//   clock_probe.exe              the window, its place, owner and components
//   clock_probe.exe memory       the memory figures of the clock's process
//   clock_probe.exe close        posts WM_CLOSE to the clock window, as another program may
//   clock_probe.exe post MESSAGE WPARAM LPARAM  posts that message (numbers in C notation,
//                                0x.. for hex) to the clock window, as another program may
//   clock_probe.exe hold PATH    opens PATH without sharing and keeps it until stdin ends
//   clock_probe.exe hold-shared PATH  the same, sharing reading and writing but not deletion
//                                (an editor that lets others read, but not replace, its file)
//   clock_probe.exe codepage     the system's ANSI code page
//   clock_probe.exe short PATH   PATH's short (8.3) form
//   clock_probe.exe squat KIND FOLDER  as a hostile or unlucky program would: holds a mutex
//                                (KIND mutex) or an event (KIND event) under the name that
//                                earlier clocks from FOLDER locked, and a window marked as
//                                FOLDER's clock, until stdin ends
//   clock_probe.exe guard RIGHTS FOLDER  as a clock of FOLDER that another user or an elevated
//                                start left running: a window marked as FOLDER's clock, in a
//                                process that others may open only for RIGHTS (limited:
//                                waiting on it and its image name; none: nothing), that does
//                                not answer, until stdin ends. Run it from FOLDER.
//   clock_probe.exe desktop NAME ...  any of the above on the Wine virtual desktop NAME
//   clock_probe.exe mode W H     changes the display mode to W x H (ChangeDisplaySettingsEx;
//                                under Wine it takes effect inside a virtual desktop)
//   clock_probe.exe flips SECONDS  when the time label's text changes, against the system's
//                                precise clock, for SECONDS; and when the screen follows
//   clock_probe.exe tip          the clock's tooltip: shown, place, the common controls' file
//                                and its text, a line each
//   clock_probe.exe reader       what a screen reader gets (MSAA): the window's name, then each
//                                child's class, place, visibility and name
#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <mmsystem.h>
#include <oleacc.h>
#include <psapi.h>
#include <sddl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "app/single_instance_win.h"
#include "clockface/face_layout.h"
#include "clockface/system_clock_win.h"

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

// True if the first visible window below `window` is its owner: the lowest place an owned
// window can have.
bool liesJustAboveItsOwner(HWND window) {
    for (HWND next = GetWindow(window, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT)) {
        if (IsWindowVisible(next)) return next == GetWindow(window, GW_OWNER);
    }
    return false;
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
int holdFile(const char* path, DWORD share = 0) {
    const Handle file{CreateFileA(path, GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr)};
    std::printf("held=%d\n", file.value != INVALID_HANDLE_VALUE ? 1 : 0);
    std::fflush(stdout);
    if (file.value == INVALID_HANDLE_VALUE) return 1;
    while (std::getchar() != EOF) {
    }
    return 0;
}

std::wstring wide(const char* text) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), size);
    if (!out.empty()) out.pop_back();
    return out;
}

int printShortPath(const char* path) {
    wchar_t shortPath[MAX_PATH] = {};
    const DWORD length = GetShortPathNameW(wide(path).c_str(), shortPath, MAX_PATH);
    std::printf("short=%s\n", utf8(std::wstring(shortPath, length)).c_str());
    return length > 0 ? 0 : 1;
}

// The mutex name earlier clocks held for their folder: FNV-1a over the folder's path in upper
// case, as GetModuleFileNameW spelled it.
std::wstring earlierLockName(std::wstring folder) {
    CharUpperBuffW(folder.data(), static_cast<DWORD>(folder.size()));
    unsigned long long hash = 14695981039346656037ull;
    for (const wchar_t c : folder) hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ull;
    wchar_t name[64];
    std::swprintf(name, 64, L"Local\\deskclock.folder.%016llx", hash | 1);
    return name;
}

int squat(const char* kind, const char* folderArgument) {
    const std::wstring folder = wide(folderArgument);
    const std::wstring name = earlierLockName(folder);
    const bool mutex = std::strcmp(kind, "mutex") == 0;
    const Handle object{mutex ? CreateMutexW(nullptr, TRUE, name.c_str())
                              : CreateEventW(nullptr, TRUE, FALSE, name.c_str())};
    const HWND marked = CreateWindowExW(0, L"STATIC", L"squatter", WS_POPUP, 0, 0, 10, 10, nullptr,
                                        nullptr, nullptr, nullptr);
    const bool markedOk = marked && SetPropW(marked, L"deskclock.folder",
                                             reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(
                                                 deskclock::folderKey(folder))));
    std::printf("squatting=%d\n", object.value && markedOk ? 1 : 0);
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}

int guard(const char* rights, const char* folderArgument) {
    // SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION for everyone, or an empty list.
    const wchar_t* sddl = std::strcmp(rights, "limited") == 0 ? L"D:(A;;0x101000;;;WD)" : L"D:";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    const bool guarded =
        ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor,
                                                             nullptr) &&
        GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) &&
        SetSecurityInfo(GetCurrentProcess(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                        nullptr, dacl, nullptr) == ERROR_SUCCESS;
    LocalFree(descriptor);
    const HWND marked = CreateWindowExW(0, L"STATIC", L"guarded clock", WS_POPUP, 0, 0, 10, 10,
                                        nullptr, nullptr, nullptr, nullptr);
    const bool markedOk =
        marked &&
        SetPropW(marked, L"deskclock.started", reinterpret_cast<HANDLE>(std::uintptr_t{1})) &&
        SetPropW(marked, L"deskclock.folder",
                 reinterpret_cast<HANDLE>(
                     static_cast<std::uintptr_t>(deskclock::folderKey(wide(folderArgument)))));
    std::printf("guarded=%d\n", guarded && markedOk ? 1 : 0);
    std::fflush(stdout);
    while (std::getchar() != EOF) {  // no message loop: a close request is never answered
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

// The time label: the clock's children stand in the window order in the layout's order, the
// order they are made in, whatever the scale.
HWND timeLabelOf(HWND clock) {
    HWND child = GetWindow(clock, GW_CHILD);
    for (int i = 0; child && i < static_cast<int>(deskclock::FacePart::timeLabel); ++i) {
        child = GetWindow(child, GW_HWNDNEXT);
    }
    return child;
}

// The label's pixels as they stand on the screen (the root window, where the see-through
// window's shape and contents end up).
class ScreenArea {
public:
    explicit ScreenArea(HWND label)
        : screen_(GetDC(nullptr)), memory_(CreateCompatibleDC(screen_)) {
        GetWindowRect(label, &rect_);
        bitmap_ = CreateCompatibleBitmap(screen_, width(), height());
        old_ = SelectObject(memory_, bitmap_);
    }
    ScreenArea(const ScreenArea&) = delete;
    ScreenArea& operator=(const ScreenArea&) = delete;
    ~ScreenArea() {
        SelectObject(memory_, old_);
        DeleteObject(bitmap_);
        DeleteDC(memory_);
        ReleaseDC(nullptr, screen_);
    }
    std::vector<DWORD> capture() {
        BitBlt(memory_, 0, 0, width(), height(), screen_, rect_.left, rect_.top, SRCCOPY);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width();
        info.bmiHeader.biHeight = -height();
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        std::vector<DWORD> pixels(static_cast<std::size_t>(width() * height()));
        SelectObject(memory_, old_);  // GetDIBits wants the bitmap out of any DC
        GetDIBits(memory_, bitmap_, 0, static_cast<UINT>(height()), pixels.data(), &info,
                  DIB_RGB_COLORS);
        SelectObject(memory_, bitmap_);
        return pixels;
    }

private:
    int width() const { return rect_.right - rect_.left; }
    int height() const { return rect_.bottom - rect_.top; }
    HDC screen_;
    HDC memory_;
    RECT rect_{};
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// Milliseconds since 1601 by the system's precise clock (the clock's own reader).
double preciseMilliseconds(deskclock::FileTimeReader read) {
    FILETIME now{};
    read(&now);
    return static_cast<double>((static_cast<unsigned long long>(now.dwHighDateTime) << 32) |
                               now.dwLowDateTime) /
           10000.0;
}

// Polls the time label's window text (which mirrors its text) about every millisecond. For
// each change: the text, the millisecond of the second at which it was seen and at the poll
// before (the change lies between the two), and how long after it the screen changed (-1 if
// not within 200 ms). Wine reads another process's window text without a message to it, so
// polling does not disturb the clock's thread.
int printFlips(HWND clock, double seconds) {
    const HWND label = timeLabelOf(clock);
    if (!label) {
        std::printf("label=0\n");
        return 1;
    }
    const deskclock::FileTimeReader read =
        deskclock::preciseFileTimeReader(GetModuleHandleW(L"kernel32.dll"));
    ScreenArea screen(label);
    timeBeginPeriod(1);  // Sleep(1) sleeps about 1 ms instead of a timer tick
    // The deadline by the tick count: the wall clock may be made to jump while this runs.
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000.0);
    std::string last = windowText(label);
    std::vector<DWORD> lastPixels = screen.capture();
    double previousPoll = preciseMilliseconds(read);
    while (GetTickCount64() < end) {
        Sleep(1);
        const double now = preciseMilliseconds(read);
        const std::string text = windowText(label);
        if (text != last && !text.empty()) {
            double screenDelay = -1;
            for (double t = preciseMilliseconds(read); t - now < 200;
                 t = preciseMilliseconds(read)) {
                std::vector<DWORD> pixels = screen.capture();
                if (pixels != lastPixels) {
                    screenDelay = t - now;
                    lastPixels = std::move(pixels);
                    break;
                }
                Sleep(1);
            }
            std::printf("flip text=%s seen=%.1f before=%.1f screen=%.1f\n", text.c_str(),
                        std::fmod(now, 1000.0), std::fmod(previousPoll, 1000.0), screenDelay);
            std::fflush(stdout);
            last = text;
        }
        previousPoll = now;
        if (!IsWindow(clock)) break;
    }
    timeEndPeriod(1);
    return 0;
}

struct TipSearch {
    HWND clock;
    HWND tip;
};

BOOL CALLBACK findTip(HWND window, LPARAM search) {
    auto& s = *reinterpret_cast<TipSearch*>(search);
    if (className(window) != "tooltips_class32" || GetWindow(window, GW_OWNER) != s.clock) {
        return TRUE;
    }
    s.tip = window;
    return FALSE;
}

// Where the clock's process loaded comctl32.dll from, in lower case: version 6 lives in the
// side-by-side store (winsxs\...common-controls..._6.0...), version 5.8 in system32.
std::string commonControlsOf(HWND clock) {
    DWORD pid = 0;
    GetWindowThreadProcessId(clock, &pid);
    const Handle process{OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid)};
    HMODULE modules[512];
    DWORD needed = 0;
    if (!process.value ||
        !EnumProcessModulesEx(process.value, modules, sizeof modules, &needed, LIST_MODULES_ALL)) {
        return {};
    }
    for (DWORD i = 0; i < std::min<DWORD>(needed / sizeof(HMODULE), 512); ++i) {
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameExW(process.value, modules[i], path, MAX_PATH);
        CharLowerW(path);
        const std::wstring file(path);
        if (file.size() >= 12 && file.compare(file.size() - 12, 12, L"comctl32.dll") == 0) {
            return utf8(file);
        }
    }
    return {};
}

// The tooltip owned by the clock. Its text is asked with WM_GETTEXT, which the system carries
// across processes: GetWindowText of another process's window gives only a title the system
// keeps, which a tooltip never sets.
int printTip(HWND clock) {
    TipSearch search{clock, nullptr};
    EnumWindows(findTip, reinterpret_cast<LPARAM>(&search));
    if (!search.tip) {
        std::printf("tip=0\n");
        return 1;
    }
    RECT r{};
    GetWindowRect(search.tip, &r);
    std::printf("tip=1\nvisible=%d\nrect=%ld,%ld,%ld,%ld\n", IsWindowVisible(search.tip) ? 1 : 0,
                r.left, r.top, r.right - r.left, r.bottom - r.top);
    std::printf("controls=%s\n", commonControlsOf(clock).c_str());
    wchar_t text[1024] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(search.tip, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text),
                        SMTO_ABORTIFHUNG, 2000, &copied);
    std::wstring rest(text);
    for (std::size_t end; (end = rest.find(L"\r\n")) != std::wstring::npos;
         rest.erase(0, end + 2)) {
        std::printf("line=%s\n", utf8(rest.substr(0, end)).c_str());
    }
    if (!rest.empty()) std::printf("line=%s\n", utf8(rest).c_str());
    return 0;
}

// The name and state of a window's client object, as a screen reader in another process gets
// them from the system's accessibility objects.
struct ReaderObject {
    std::wstring name;
    bool invisible = true;
};

ReaderObject readerObject(HWND window) {
    // IAccessible's IID, spelled out: MinGW's import library does not carry it.
    static const IID kIAccessible = {
        0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
    ReaderObject object;
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), kIAccessible,
                                          reinterpret_cast<void**>(&accessible)))) {
        return object;
    }
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    if (accessible->get_accName(self, &name) == S_OK && name) {
        object.name.assign(name, SysStringLen(name));
        SysFreeString(name);
    }
    VARIANT state{};
    if (SUCCEEDED(accessible->get_accState(self, &state)) && state.vt == VT_I4) {
        object.invisible = (state.lVal & STATE_SYSTEM_INVISIBLE) != 0;
    }
    accessible->Release();
    return object;
}

int printReader(HWND clock) {
    if (FAILED(CoInitialize(nullptr))) return 1;
    const ReaderObject form = readerObject(clock);
    std::printf("name=%s\ninvisible=%d\n", utf8(form.name).c_str(), form.invisible ? 1 : 0);
    for (HWND child = GetWindow(clock, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r{};
        GetWindowRect(child, &r);
        POINT origin{r.left, r.top};
        ScreenToClient(clock, &origin);
        const ReaderObject object = readerObject(child);
        std::printf("object=%s|%ld,%ld|%d|%s\n", className(child).c_str(), origin.x, origin.y,
                    object.invisible ? 1 : 0, utf8(object.name).c_str());
    }
    CoUninitialize();
    return 0;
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
    if (argc == 3 && std::strcmp(argv[1], "hold-shared") == 0) {
        return holdFile(argv[2], FILE_SHARE_READ | FILE_SHARE_WRITE);
    }
    if (argc == 2 && std::strcmp(argv[1], "codepage") == 0) {
        std::printf("codepage=%u\n", GetACP());
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "mode") == 0) return changeMode(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "short") == 0) return printShortPath(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "squat") == 0) return squat(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "guard") == 0) return guard(argv[2], argv[3]);
    const HWND clock = FindWindowW(L"tk.Form", nullptr);
    if (!clock) {
        std::printf("found=0\n");
        return 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "memory") == 0) return printMemory(clock);
    if (argc == 2 && std::strcmp(argv[1], "close") == 0) {
        std::printf("posted=%d\n", PostMessageW(clock, WM_CLOSE, 0, 0) ? 1 : 0);
        return 0;
    }
    if (argc == 5 && std::strcmp(argv[1], "post") == 0) {
        const BOOL posted =
            PostMessageW(clock, static_cast<UINT>(std::strtoul(argv[2], nullptr, 0)),
                         static_cast<WPARAM>(std::strtoull(argv[3], nullptr, 0)),
                         static_cast<LPARAM>(std::strtoull(argv[4], nullptr, 0)));
        std::printf("posted=%d\n", posted ? 1 : 0);
        return posted ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "tip") == 0) return printTip(clock);
    if (argc == 2 && std::strcmp(argv[1], "reader") == 0) return printReader(clock);
    if (argc == 3 && std::strcmp(argv[1], "flips") == 0)
        return printFlips(clock, std::atof(argv[2]));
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
    std::printf("exstyle=0x%08lX\n",
                static_cast<unsigned long>(GetWindowLongW(clock, GWL_EXSTYLE)));
    std::printf("layered=%d key=0x%06lX alpha=%u flags=%lu\n", layered ? 1 : 0,
                static_cast<unsigned long>(key), alpha, static_cast<unsigned long>(flags));
    std::printf("owner=%p owner_class=%s\n", static_cast<void*>(owner), className(owner).c_str());
    std::printf("owner_parent_class=%s\n", className(owner ? GetParent(owner) : nullptr).c_str());
    std::printf("foreground=%d\n", GetForegroundWindow() == clock ? 1 : 0);
    std::printf("bottom=%d\n", isBottomOfVisible(clock) ? 1 : 0);
    std::printf("on_owner=%d\n", liesJustAboveItsOwner(clock) ? 1 : 0);
    EnumChildWindows(clock, printChild, reinterpret_cast<LPARAM>(clock));
    return 0;
}
