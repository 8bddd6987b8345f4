// The base of every toolkit window: owns its HWND and routes its messages to a member.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "toolkit/window_ref.h"

namespace tk {

// Places and colours at the toolkit's edge, in the window system's own terms.
struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// What a window is made of, written out in full at each creation (designated initializers
// in this order); the title is code page 936 bytes. For a child, `bounds` is in the
// parent's client coordinates; for a top-level window `parent` is its owner.
struct WindowArgs {
    const wchar_t* className = nullptr;
    std::string_view title;
    DWORD style = 0;
    DWORD exStyle = 0;
    Bounds bounds;
    WindowRef parent;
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

    // The toolkit window behind `window`; null for any other window (another kind's, another
    // process's, or one not yet created or already destroyed).
    static Window* fromHandle(HWND window);

    HWND handle() const { return handle_; }
    WindowRef ref() const { return handle_; }
    bool exists() const { return handle_ != nullptr && IsWindow(handle_); }

    // The window's text (its title), code page 936 bytes: what GetWindowText and the system's
    // accessibility objects read as its name.
    void setTitle(std::string_view gbk);
    // Hides the window and empties its text: for a component that is never drawn, so that a
    // screen reader finds neither a name nor a visible object in it.
    void hideFromReaders();

    // Moves and resizes the window in one step (a child's place is in its parent's client
    // coordinates), without activating it or changing its z-order.
    void setBounds(const Bounds& bounds);

    // Paints, into `child`'s DC, this window's background as it lies under `child`: for
    // children without a background of their own. By default the system's face colour.
    virtual void paintBackgroundUnder(const Window& child, HDC dc) const;

protected:
    // Registers `className` once per process with the shared trampoline.
    static void registerClass(const wchar_t* className, UINT classStyle = 0);
    // Creates the window; `this` receives its messages from WM_NCCREATE on.
    bool createWindow(const WindowArgs& args);

    // The erase of a child without a background of its own: its parent's paintBackgroundUnder,
    // or the face colour under a parent that is not a toolkit window. Returns 1 (erased).
    LRESULT eraseWithParentBackground(HDC dc) const;

    // Posts a press on the caption of this window's top-level window at the cursor: the system
    // then moves that window with the mouse while the button is held.
    void startCaptionDrag() const;

    // The member switch of each window kind; unhandled messages go to defaultHandling.
    virtual LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT defaultHandling(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK trampoline(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND handle_ = nullptr;
};

}  // namespace tk
