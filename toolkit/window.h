// The base of every toolkit window: owns its HWND and routes its messages to a member.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace tk {

// Places and colours at the toolkit's edge, in the window system's own terms.
struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Code page 936 bytes to UTF-16: the program's texts are GBK whatever the system's ANSI
// code page is, so the toolkit draws and names windows with the wide calls.
std::wstring widenGbk(std::string_view gbk);

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    HWND handle() const { return handle_; }
    bool exists() const { return handle_ != nullptr && IsWindow(handle_); }

    // Moves and resizes the window in one step (a child's place is in its parent's client
    // coordinates), without activating it or changing its z-order.
    void setBounds(const Bounds& bounds);

protected:
    // Registers `className` once per process with the shared trampoline.
    static void registerClass(const wchar_t* className, UINT classStyle = 0);
    // Creates the window; `this` receives its messages from WM_NCCREATE on.
    bool createWindow(DWORD exStyle, const wchar_t* className, std::string_view gbkTitle,
                      DWORD style, const Bounds& bounds, HWND parent);

    // The member switch of each window kind; unhandled messages go to defaultHandling.
    virtual LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT defaultHandling(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK trampoline(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND handle_ = nullptr;
};

}  // namespace tk
