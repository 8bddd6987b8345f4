/*
 * Win32 helpers for tests that drive real windows. pumpUntil runs this thread's messages until a
 * condition holds or time runs out, and pumpFor, redrawAll, focusOn and dragMouse all wait through
 * it. Pixels copies a window's client area into a vector of COLORREF values in top-down row order,
 * which inkBounds, count and sameIn read. MessageSpy replaces the procedures of the windows it
 * watches to log each message, keeping the originals to call and to put back. The rest synthesise
 * keyboard and mouse input, drain posted messages, find files beside the test executable and retry
 * process creation.
 */
#include "tests/support/win_harness.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include "toolkit/message_loop.h"

namespace tk::testing {

namespace {
// Each watched window keeps a pointer to its spy under this property, which is how the shared
// spyProcedure finds the spy for the window it is called for.
constexpr wchar_t kSpyProperty[] = L"tk.testing.MessageSpy";
}  // namespace

bool pumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    std::optional<WPARAM> quitCode;
    // Checked before any wait, so a condition already met returns at once without pumping.
    bool met = done();
    while (!met) {
        // Unsigned subtraction stays right when GetTickCount wraps between start and now.
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs) break;
        // Short waits: `done` may change on another thread without a message to wake us. The
        // toolkit's wait, as the message loop's: it runs what a waitable timer signals.
        tk::waitForMessages(std::min<DWORD>(timeoutMs - elapsed, 10));
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // A WM_QUIT taken here does not end the wait; it is held and posted again once pumping
            // stops, so the caller's own loop still sees it. Only the last code is kept.
            if (message.message == WM_QUIT) {
                quitCode = message.wParam;
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        met = done();
    }
    if (quitCode) PostQuitMessage(static_cast<int>(*quitCode));
    return met;
}

void pumpFor(DWORD milliseconds) {
    // The condition never holds, so this returns only on the timeout, having run messages for the
    // whole period.
    pumpUntil([] { return false; }, milliseconds);
}

void registerPlainClass(const wchar_t* className) {
    WNDCLASSW windowClass{};
    // The default procedure only: for windows a test needs to exist, find or own, with no
    // behaviour of their own.
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    RegisterClassW(&windowClass);  // fails harmlessly when already registered
}

void dropPendingQuit() {
    MSG message{};
    // Removes every WM_QUIT waiting in this thread's queue, such as one pumpUntil posted again, so
    // the next loop or wait does not end at once.
    while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

void redrawAll(HWND window) {
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Wine flushes a window's surface to X on its own schedule; let it.
    pumpFor(50);
}

RECT clientRect(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

RECT rectInParent(HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    // Both corners of the RECT, as two POINTs, go from screen coordinates into the parent's client
    // coordinates.
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

Pixels Pixels::capture(HWND window) {
    Pixels pixels;
    const RECT client = clientRect(window);
    // The client rectangle starts at 0,0, so right and bottom are the width and height.
    pixels.width_ = client.right;
    pixels.height_ = client.bottom;
    pixels.data_.resize(static_cast<std::size_t>(pixels.width_ * pixels.height_));

    // The window's own surface, children included: a DC without DCX_CLIPCHILDREN, so that
    // the pixels under child windows come back too.
    const HDC source = GetDCEx(window, nullptr, DCX_CACHE);
    const HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pixels.width_;
    info.bmiHeader.biHeight = -pixels.height_;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    // 32-bit pixels leave no padding at row ends, so the bits can be read as one run of DWORDs.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, pixels.width_, pixels.height_, source, 0, 0, SRCCOPY);
    // GDI may batch the copy; the flush makes sure it has reached the bits before they are read.
    GdiFlush();
    const auto* row = static_cast<const DWORD*>(bits);
    for (std::size_t i = 0; i < pixels.data_.size(); ++i) {
        const DWORD bgra = row[i];
        // Each DWORD holds blue in its low byte, then green, then red, while COLORREF keeps red
        // low: 0x00112233 in the DIB becomes RGB(0x11, 0x22, 0x33).
        pixels.data_[i] = RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
    }
    // The old bitmap goes back into the DC before the new one is deleted, since a bitmap selected
    // into a DC cannot be deleted.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, source);
    return pixels;
}

std::optional<RECT> Pixels::inkBounds(const RECT& area, COLORREF background) const {
    std::optional<RECT> bounds;
    // Returns the smallest rectangle, right and bottom exclusive, holding every pixel in `area`
    // that differs from `background`, or nothing when all match: a single ink pixel at 5,7 gives
    // {5, 7, 6, 8}.
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (at(x, y) == background) continue;
            if (!bounds) {
                bounds = RECT{x, y, x + 1, y + 1};
                continue;
            }
            bounds->left = std::min<LONG>(bounds->left, x);
            bounds->top = std::min<LONG>(bounds->top, y);
            bounds->right = std::max<LONG>(bounds->right, x + 1);
            bounds->bottom = std::max<LONG>(bounds->bottom, y + 1);
        }
    }
    return bounds;
}

int Pixels::count(const RECT& area, const std::function<bool(COLORREF)>& test) const {
    int found = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (test(at(x, y))) ++found;
        }
    }
    return found;
}

// Stops at the first pixel that differs; an empty area compares equal.
bool Pixels::sameIn(const Pixels& other, const RECT& area) const {
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (at(x, y) != other.at(x, y)) return false;
        }
    }
    return true;
}

MessageSpy::~MessageSpy() {
    for (const Watched& watched : watched_) {
        // Windows already destroyed are skipped; the others get their original procedure back and
        // lose the property.
        if (!IsWindow(watched.window)) continue;
        SetWindowLongPtrW(watched.window, GWLP_WNDPROC,
                          reinterpret_cast<LONG_PTR>(watched.original));
        RemovePropW(watched.window, kSpyProperty);
    }
}

void MessageSpy::watch(HWND window) {
    // The property is set before the procedure is swapped, so the first message the spy sees can
    // already find its spy.
    SetPropW(window, kSpyProperty, this);
    const auto original = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MessageSpy::spyProcedure)));
    watched_.push_back({window, original});
}

int MessageSpy::count(HWND window, UINT message) const {
    return static_cast<int>(of(window, message).size());
}

// Records are kept in the order the messages arrived, and the result keeps that order.
std::vector<MessageSpy::Record> MessageSpy::of(HWND window, UINT message) const {
    std::vector<Record> found;
    for (const Record& record : records_) {
        if (record.window == window && record.message == message) found.push_back(record);
    }
    return found;
}

LRESULT CALLBACK MessageSpy::spyProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* spy = static_cast<MessageSpy*>(GetPropW(window, kSpyProperty));
    // Several windows share the one procedure, so each window's own original is looked up in
    // watched_.
    const auto watched = std::find_if(spy->watched_.begin(), spy->watched_.end(),
                                      [window](const Watched& w) { return w.window == window; });
    Record record{window, message, {}};
    // The area about to be painted is read before the original procedure paints and empties it;
    // FALSE leaves it unerased.
    if (message == WM_PAINT) GetUpdateRect(window, &record.update, FALSE);
    spy->records_.push_back(record);
    return CallWindowProcW(watched->original, window, message, wParam, lParam);
}

::testing::AssertionResult focusOn(HWND form, HWND target) {
    // SetFocus on the form's child takes only while the form is in the foreground; the short pump
    // lets the focus messages arrive before the check.
    SetForegroundWindow(form);
    SetFocus(target);
    pumpFor(50);
    if (GetFocus() != target) {
        return ::testing::AssertionFailure() << "the keyboard focus did not reach the window";
    }
    return ::testing::AssertionSuccess();
}

void typeKey(WORD key, const std::vector<WORD>& modifiers) {
    std::vector<INPUT> inputs;
    const auto add = [&inputs](WORD virtualKey, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = virtualKey;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    // Modifiers go down in order, the key is pressed and released, then the modifiers come up in
    // reverse, all in one SendInput so no other input comes between: Ctrl, Shift with A gives
    // Ctrl, Shift, A down, A up, Shift up, Ctrl up.
    for (WORD modifier : modifiers) add(modifier, false);
    add(key, false);
    add(key, true);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) add(*it, true);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

namespace {

INPUT mouseInput(DWORD flags, POINT at) {
    // Absolute coordinates run 0..65535 across the primary screen; round up so that the
    // system's scaling back lands on the very pixel.
    const auto scaled = [](LONG value, int size) {
        // The 64-bit product keeps value * 65536 from overflowing. On a 1920-pixel screen x 1
        // gives (65536 + 1919) / 1920 = 35, which scales back to pixel 1; without the rounding it
        // would be 34, which scales back to 0.
        return static_cast<LONG>((static_cast<long long>(value) * 65536 + size - 1) / size);
    };
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = scaled(at.x, GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = scaled(at.y, GetSystemMetrics(SM_CYSCREEN));
    // Every mouse input also moves the pointer, so a press or release lands at `at`.
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    return input;
}

}  // namespace

void moveMouse(POINT to) {
    INPUT input = mouseInput(0, to);
    SendInput(1, &input, sizeof input);
}

bool dragMouse(POINT from, POINT to, int steps, DWORD holdMs) {
    std::atomic<bool> done = false;
    // The input comes from a second thread while this one pumps, so this thread's windows answer
    // each press, move and release as it arrives. Each input is followed by 30 ms, and the move is
    // cut into `steps` parts, the last reaching `to`: 0,0 to 10,0 in 3 steps passes 3, 6 and 10.
    std::thread user([&done, from, to, steps, holdMs] {
        const auto send = [](INPUT input) {
            SendInput(1, &input, sizeof input);
            Sleep(30);
        };
        send(mouseInput(0, from));
        send(mouseInput(MOUSEEVENTF_LEFTDOWN, from));
        Sleep(holdMs);
        for (int step = 1; step <= steps; ++step) {
            send(mouseInput(0, POINT{from.x + (to.x - from.x) * step / steps,
                                     from.y + (to.y - from.y) * step / steps}));
        }
        send(mouseInput(MOUSEEVENTF_LEFTUP, to));
        done = true;
    });
    // The timeout covers the input thread's own sleeps plus five seconds; a false result still
    // waits for the thread in join.
    const bool finished = pumpUntil([&done] { return done.load(); }, 5000 + holdMs + 30 * steps);
    user.join();
    // A further 100 ms lets the messages the release caused be handled.
    pumpFor(100);
    return finished;
}

std::vector<MSG> takePostedMessages() {
    std::vector<MSG> posted;
    MSG message{};
    // PM_QS_POSTMESSAGE takes only posted messages and leaves input and sent ones, so a test sees
    // what was posted to this thread's windows and queue.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE)) {
        posted.push_back(message);
    }
    return posted;
}

std::wstring besideThisTest(const wchar_t* name) {
    wchar_t path[MAX_PATH];
    const std::wstring self(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
    // Keeps the directory up to the last backslash: dir\tests.exe with x.exe gives dir\x.exe.
    return self.substr(0, self.rfind(L'\\') + 1) + name;
}

BOOL createProcessRetryingStartUp(const std::function<BOOL()>& create) {
    constexpr int kTries = 3;
    for (int attempt = 1;; ++attempt) {
        if (create()) return TRUE;
        const DWORD error = GetLastError();
        // Only ERROR_INTERNAL_ERROR, the new process ending in its start-up, is retried, three
        // tries in all; any other error, or the third failure, returns FALSE with that error set
        // again as the last error.
        if (error != ERROR_INTERNAL_ERROR || attempt == kTries) {
            SetLastError(error);
            return FALSE;
        }
        std::fprintf(stderr,
                     "CreateProcessW: the new process ended in its start-up (%lu); "
                     "starting it again\n",
                     error);
    }
}

}  // namespace tk::testing
