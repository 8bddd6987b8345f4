// A window by its handle, owned by no one: the program's own windows and other programs'
// (the desktop shell's) alike. Copy it freely; it may outlive the window, after which its
// queries fail as the system's calls do for a destroyed window.
#pragma once

#include <windows.h>

namespace tk {

class WindowRef {
public:
    constexpr WindowRef() = default;
    // Implicit: anything that takes a WindowRef takes a raw handle as well.
    constexpr WindowRef(HWND handle) : handle_(handle) {}

    // The desktop window, parent of every top-level window.
    static WindowRef desktop() { return GetDesktopWindow(); }

    HWND handle() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    friend bool operator==(WindowRef, WindowRef) = default;

    bool exists() const { return handle_ != nullptr && IsWindow(handle_); }
    // The window's own WS_VISIBLE, whatever its parent's.
    bool visible() const {
        return (static_cast<DWORD>(GetWindowLongPtrW(handle_, GWL_STYLE)) & WS_VISIBLE) != 0;
    }

    // The first direct child of class `className` after `after` (from the first, if null),
    // in z-order; null if there is none.
    WindowRef findChild(const wchar_t* className, WindowRef after = WindowRef(nullptr)) const {
        return FindWindowExW(handle_, after.handle_, className, nullptr);
    }

    // The top-level window that holds this one (itself, for a top-level window).
    WindowRef root() const { return GetAncestor(handle_, GA_ROOT); }
    // The window just below this one in the z-order among its siblings, or null.
    WindowRef below() const { return GetWindow(handle_, GW_HWNDNEXT); }

    // A top-level window's owner: shown above it, hidden and destroyed with it.
    WindowRef owner() const { return GetWindow(handle_, GW_OWNER); }
    // GWLP_HWNDPARENT on a top-level window sets its owner, not its parent.
    void setOwner(WindowRef owner) const {
        SetWindowLongPtrW(handle_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner.handle_));
    }

    DWORD exStyle() const { return static_cast<DWORD>(GetWindowLongPtrW(handle_, GWL_EXSTYLE)); }
    void setExStyle(DWORD exStyle) const {
        SetWindowLongPtrW(handle_, GWL_EXSTYLE, static_cast<LONG_PTR>(exStyle));
    }

    // To the bottom of the z-order, neither moved, sized nor activated; `flags` adds SWP_
    // flags (SWP_SHOWWINDOW). False if the system refused.
    bool placeAtBottom(UINT flags = 0) const {
        return SetWindowPos(handle_, HWND_BOTTOM, 0, 0, 0, 0,
                            SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | flags) != 0;
    }

private:
    HWND handle_ = nullptr;
};

}  // namespace tk
