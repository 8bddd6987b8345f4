/*
 * Binds each toolkit window's HWND to its object. registerClass puts the shared trampoline on a
 * class, createWindow passes `this` through CREATESTRUCT, and the trampoline stores it in
 * GWLP_USERDATA at WM_NCCREATE, so every later message reaches the object's handleMessage until
 * WM_NCDESTROY. fromHandle reads that pointer back only after checking the process and the class
 * procedure. Texts arrive as code page 936 bytes and are widened before any wide call.
 */
#include "toolkit/window.h"

#include "toolkit/trace.h"

namespace tk {

std::wstring widenGbk(std::string_view gbk) {
    if (gbk.empty()) return {};
    const int size = static_cast<int>(gbk.size());
    // The first call only measures. If the bytes cannot be converted it returns 0, and the result
    // is then empty.
    const int length = MultiByteToWideChar(936, 0, gbk.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(936, 0, gbk.data(), size, wide.data(), length);
    return wide;
}

Window::~Window() {
    // exists() also asks IsWindow, so a handle the system has already destroyed is not destroyed
    // again.
    if (exists()) DestroyWindow(handle_);
}

void Window::registerClass(const wchar_t* className, UINT classStyle) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // A class already registered in this process is kept as it is, so a later call's classStyle is
    // ignored.
    if (GetClassInfoExW(instance, className, &existing)) return;

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = classStyle;
    windowClass.lpfnWndProc = &Window::trampoline;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = nullptr;  // each kind paints its own background
    windowClass.lpszClassName = className;
    // The executable's own icon (resource 1), when it has one.
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                        GetSystemMetrics(SM_CXSMICON),
                                                        GetSystemMetrics(SM_CYSMICON), 0));
    if (!RegisterClassExW(&windowClass)) {
        // Read at once: building the trace's text could change the last error.
        const DWORD error = GetLastError();
        traceFailure(std::wstring(L"tk: registering the window class ") + className + L" failed",
                     error);
    }
}

bool Window::createWindow(const WindowArgs& args) {
    const std::wstring title = widenGbk(args.title);
    const Bounds& b = args.bounds;
    // The returned handle is not needed. The trampoline sets handle_ at WM_NCCREATE and clears it
    // at WM_NCDESTROY if creation then fails, so handle_ alone tells success.
    CreateWindowExW(args.exStyle, args.className, title.c_str(), args.style, b.left, b.top, b.width,
                    b.height, args.parent.handle(), nullptr, GetModuleHandleW(nullptr), this);
    if (handle_ == nullptr) {
        const DWORD error = GetLastError();
        traceFailure(std::wstring(L"tk: creating a window of class ") + args.className + L" failed",
                     error);
    }
    return handle_ != nullptr;
}

// Only windows whose class runs the shared trampoline carry a Window in GWLP_USERDATA; the
// class's procedure is asked, not the window's, which a subclass may have replaced. Another
// process's windows may run a trampoline at the same address (a second clock.exe).
Window* Window::fromHandle(HWND window) {
    if (!window) return nullptr;
    DWORD process = 0;
    // GetWindowThreadProcessId returns 0 for a handle that is no longer a window.
    if (!GetWindowThreadProcessId(window, &process) || process != GetCurrentProcessId()) {
        return nullptr;
    }
    if (GetClassLongPtrW(window, GCLP_WNDPROC) !=
        reinterpret_cast<ULONG_PTR>(&Window::trampoline)) {
        return nullptr;
    }
    // 0 outside WM_NCCREATE..WM_NCDESTROY, giving null.
    return reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void Window::paintBackgroundUnder(const Window& child, HDC dc) const {
    RECT area{};
    GetClientRect(child.handle(), &area);
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
}

LRESULT Window::eraseWithParentBackground(HDC dc) const {
    // fromHandle returns null where GetParent gives no window or a window that is not a toolkit
    // one.
    if (const Window* parent = fromHandle(GetParent(handle_))) {
        parent->paintBackgroundUnder(*this, dc);
    } else {
        Window::paintBackgroundUnder(*this, dc);
    }
    // A nonzero result of WM_ERASEBKGND tells the system the background is erased.
    return 1;
}

void Window::startCaptionDrag() const {
    const HWND topLevel = GetAncestor(handle_, GA_ROOT);
    // GetMessagePos packs the cursor's screen position as WM_NCLBUTTONDOWN's lParam expects.
    // Posting lets the current handler return before the system's move loop starts.
    PostMessageW(topLevel, WM_NCLBUTTONDOWN, HTCAPTION, static_cast<LPARAM>(GetMessagePos()));
}

void Window::setTitle(std::string_view gbk) { SetWindowTextW(handle_, widenGbk(gbk).c_str()); }

void Window::hideFromReaders() {
    ShowWindow(handle_, SW_HIDE);
    SetWindowTextW(handle_, L"");
}

void Window::setBounds(const Bounds& bounds) {
    SetWindowPos(handle_, nullptr, bounds.left, bounds.top, bounds.width, bounds.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT Window::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return defaultHandling(message, wParam, lParam);
}

LRESULT Window::defaultHandling(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(handle_, message, wParam, lParam);
}

// The window's object travels in CREATESTRUCT and lives in GWLP_USERDATA from WM_NCCREATE
// to WM_NCDESTROY; messages before or after that (WM_GETMINMAXINFO comes first) get the
// default handling.
LRESULT CALLBACK Window::trampoline(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // `this` from createWindow. Setting handle_ here lets handleMessage use handle() during
        // creation, before CreateWindowExW returns.
        auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->handle_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    const LRESULT result = self->handleMessage(message, wParam, lParam);
    // Cleared only after the handler ran, so the WM_NCDESTROY handler still sees its handle. After
    // that, exists() is false and stray messages get the default handling.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->handle_ = nullptr;
    }
    return result;
}

}  // namespace tk
