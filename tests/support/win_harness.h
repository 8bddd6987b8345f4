// What the Win32 tests need around real windows: a message pump with deadlines, a spy on
// the messages windows receive, pixels read back from a window, synthesized input.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tk::testing {

// Dispatches the thread's messages until `done` holds or `timeoutMs` has passed. A quit
// request met on the way is put back, so that a message loop under test still sees it.
bool pumpUntil(const std::function<bool()>& done, DWORD timeoutMs);
void pumpFor(DWORD milliseconds);

// Removes a quit request left by a window destroyed in an earlier test.
void dropPendingQuit();

// Registers, once, a window class with only the default handling: other programs' windows
// and plain windows of a test (the desktop shell's are stand_in_shell_win.h's).
void registerPlainClass(const wchar_t* className);

// Repaints `window` and its children at once and lets the results settle.
void redrawAll(HWND window);

// A window's client rectangle, or a child's rectangle in its parent's client coordinates.
RECT clientRect(HWND window);
RECT rectInParent(HWND child);

// The client area of a window as read back from its device context.
class Pixels {
public:
    static Pixels capture(HWND window);

    int width() const { return width_; }
    int height() const { return height_; }
    COLORREF at(int x, int y) const { return data_[static_cast<std::size_t>(y * width_ + x)]; }

    // The smallest rectangle within `area` holding every pixel that is not `background`;
    // nullopt when there is none.
    std::optional<RECT> inkBounds(const RECT& area, COLORREF background) const;
    // Pixels within `area` for which `test` holds.
    int count(const RECT& area, const std::function<bool(COLORREF)>& test) const;
    bool sameIn(const Pixels& other, const RECT& area) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<COLORREF> data_;
};

// Records what watched windows receive, by subclassing them for its own lifetime.
class MessageSpy {
public:
    struct Record {
        HWND window;
        UINT message;
        RECT update;  // the window's update rectangle when WM_PAINT arrived
    };

    MessageSpy() = default;
    MessageSpy(const MessageSpy&) = delete;
    MessageSpy& operator=(const MessageSpy&) = delete;
    ~MessageSpy();

    void watch(HWND window);
    void clear() { records_.clear(); }
    int count(HWND window, UINT message) const;
    std::vector<Record> of(HWND window, UINT message) const;

private:
    static LRESULT CALLBACK spyProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    struct Watched {
        HWND window;
        WNDPROC original;
    };
    std::vector<Watched> watched_;
    std::vector<Record> records_;
};

// Makes `form` the foreground window and gives `target` the keyboard focus. Without a
// window manager on the X display, Wine lets the process take the focus itself.
::testing::AssertionResult focusOn(HWND form, HWND target);

// Queues a key press through the system input path, modifiers held around it, as a user
// typing would; the thread's key state follows as the messages are retrieved.
void typeKey(WORD key, const std::vector<WORD>& modifiers = {});

// Moves the mouse to `to` (screen coordinates) through the system input path, as a user would.
void moveMouse(POINT to);

// Moves the mouse to `from` (screen coordinates), presses the left button, holds it still
// for `holdMs`, moves in steps to `to` and releases, from another thread, while this thread
// keeps dispatching: a drag runs the system's modal move loop on this thread. True if all the
// input was sent in time. Each of the `steps` moves takes about 30 ms.
bool dragMouse(POINT from, POINT to, int steps = 5, DWORD holdMs = 0);

// Removes and returns the messages posted to the thread and its windows, undispatched.
std::vector<MSG> takePostedMessages();

// The path of `name` in the folder of the running test executable, where the build puts the
// programs a test starts.
std::wstring besideThisTest(const wchar_t* name);

// Runs `create`, a CreateProcessW call, and runs it again, up to three times in all, while it
// fails with ERROR_INTERNAL_ERROR: Wine's answer when the new process's Unix side ended in
// Wine's own start-up, before any of the program's code ran (seen once in CI, never here in over
// a thousand starts). Every retry is printed; any other failure is returned at once.
BOOL createProcessRetryingStartUp(const std::function<BOOL()>& create);

// Starts every test with an empty queue: a form destroyed by an earlier test leaves its quit
// request behind, which would end the next message loop at once.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        dropPendingQuit();
        takePostedMessages();
    }
};

}  // namespace tk::testing
