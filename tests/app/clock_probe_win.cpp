// Reports what the running clock window looks like to the window system, one "key=value"
// line each, texts in UTF-8. Used by the end-to-end tests; exits 1 if no clock is running.
#include <windows.h>

#include <cstdio>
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

}  // namespace

int main() {
    const HWND clock = FindWindowW(L"tk.Form", nullptr);
    if (!clock) {
        std::printf("found=0\n");
        return 1;
    }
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
