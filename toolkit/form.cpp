#include "toolkit/form.h"

#include "toolkit/message_loop.h"
#include "toolkit/trace.h"

namespace tk {

namespace {
constexpr wchar_t kFormClass[] = L"tk.Form";
constexpr wchar_t kHiddenOwnerClass[] = L"tk.HiddenOwner";

bool isKeyDown(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }
}  // namespace

bool Form::HiddenOwner::create() {
    registerClass(kHiddenOwnerClass);
    return createWindow({.className = kHiddenOwnerClass,
                         .title = {},
                         .style = WS_POPUP,
                         .exStyle = WS_EX_TOOLWINDOW,
                         .bounds = {},
                         .parent = {}});
}

// The form goes before its members: left to the base destructor, the hidden owner would be
// destroyed first, and the system destroys owned windows with their owner, so the form's last
// messages would reach a half-destroyed Form (its observer already gone).
Form::~Form() {
    if (exists()) DestroyWindow(handle());
}

// No WS_CAPTION or border: the client area is the whole window. The system-menu and
// minimise flags are carried in the style, but without a title bar nothing of them is drawn.
// The hidden owner keeps the form off the taskbar; WS_EX_TOOLWINDOW keeps it off the
// taskbar and out of the window switcher (Alt+Tab) whatever owns it later. (Wine's unmanaged
// windows, the tests', carry neither in X: both clocks are dialog-type X windows there.)
bool Form::create(const Bounds& bounds, std::string_view caption, const ChildrenBuilder& children,
                  const CreatedHandler& onCreated) {
    registerClass(kFormClass);
    if (!owner_.create()) return false;
    const DWORD style = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    if (!createWindow({.className = kFormClass,
                       .title = caption,
                       .style = style,
                       .exStyle = WS_EX_TOOLWINDOW,
                       .bounds = bounds,
                       .parent = owner_.ref()})) {
        return false;
    }
    if (children && !children(handle())) return false;
    inCreatedHandler_ = true;
    if (onCreated) onCreated();
    inCreatedHandler_ = false;
    if (!exists()) return true;
    if (deferredShow_) {
        SetWindowPos(handle(), nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW |
                         (*deferredShow_ & SWP_NOACTIVATE));
    }
    // Shown, not activated: a form takes the keyboard when the user clicks it, not at start.
    ShowWindow(handle(), SW_SHOWNOACTIVATE);
    return true;
}

COLORREF Form::backgroundColor() const {
    return background_ ? *background_ : GetSysColor(COLOR_BTNFACE);
}

void Form::setBackgroundColor(COLORREF color) {
    background_ = color;
    backgroundBrush_.reset(CreateSolidBrush(color));
    if (!backgroundBrush_) {
        // Out of GDI objects: the background is then filled in the system's button face.
        traceFailure(L"tk: the form's background brush cannot be made", GetLastError());
    }
    // The whole client area, and every child drawn over it again. Before the window exists
    // there is nothing to redraw (a null window would mean the whole desktop).
    if (!exists()) return;
    RedrawWindow(handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Form::setLeft(int left) {
    RECT r{};
    GetWindowRect(handle(), &r);
    SetWindowPos(handle(), nullptr, left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::setTop(int top) {
    RECT r{};
    GetWindowRect(handle(), &r);
    SetWindowPos(handle(), nullptr, r.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int Form::width() const {
    RECT r{};
    GetWindowRect(handle(), &r);
    return r.right - r.left;
}

int Form::height() const {
    RECT r{};
    GetWindowRect(handle(), &r);
    return r.bottom - r.top;
}

void Form::fillBackground(HDC dc, const RECT& area) const {
    if (backgroundBrush_) {
        FillRect(dc, &area, backgroundBrush_.get());
    } else {
        FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    }
}

void Form::paintBackgroundUnder(const Window& child, HDC dc) const {
    RECT area{};
    GetClientRect(child.handle(), &area);
    fillBackground(dc, area);
}

LRESULT Form::onEraseBackground(HDC dc) {
    RECT area{};
    GetClientRect(handle(), &area);
    fillBackground(dc, area);
    return 1;
}

// A press on the form's own surface is turned into a press on its caption, so the system
// drags the window; the press itself is then handled as usual.
LRESULT Form::onLeftButtonDown(WPARAM wParam, LPARAM lParam) {
    startCaptionDrag();
    return defaultHandling(WM_LBUTTONDOWN, wParam, lParam);
}

// The system-menu and minimise flags stay in the style, but nothing may minimise, maximise or
// size the form, and it shows no system menu: Alt+Space would open one, and a minimised form
// without a taskbar button is lost on Windows (under Wine it stays as a frozen picture).
// Moving (the drag by its surface), closing (Alt+F4) and everything else keep the default.
LRESULT Form::onSystemCommand(WPARAM wParam, LPARAM lParam) {
    switch (wParam & 0xFFF0) {  // the low four bits are the system's own
        case SC_MINIMIZE:
        case SC_MAXIMIZE:
        case SC_SIZE:
        case SC_RESTORE:
        case SC_KEYMENU:
        case SC_MOUSEMENU:
            return 0;
        default:
            return defaultHandling(WM_SYSCOMMAND, wParam, lParam);
    }
}

// Another program may still call ShowWindow with SW_MINIMIZE or SW_MAXIMIZE: the form goes
// back to its place and size, unactivated, once the change is done.
LRESULT Form::onSize(WPARAM wParam, LPARAM lParam) {
    if (wParam == SIZE_MINIMIZED || wParam == SIZE_MAXIMIZED) {
        ShowWindowAsync(handle(), SW_SHOWNOACTIVATE);
    }
    return defaultHandling(WM_SIZE, wParam, lParam);
}

// A show asked for while the created handler runs (placing the form with SWP_SHOWWINDOW, as an
// attachment to the desktop's window order does) waits for the handler's end; the rest of the
// request (place, order) happens now. The handler gives the form its look step by step, and
// the system draws a form as soon as it is shown: shown at once, the screen would show the
// system's face colour and texts in their default colours before the background, the colour
// key and the text colours are set, and a form shown but not drawn shows black under Wine.
// Shown afterwards, its first paint is its finished look.
LRESULT Form::onWindowPosChanging(WPARAM wParam, LPARAM lParam) {
    auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
    if (inCreatedHandler_) {
        if (position->flags & SWP_HIDEWINDOW) deferredShow_.reset();
        if (position->flags & SWP_SHOWWINDOW) {
            deferredShow_ = position->flags;
            position->flags &= ~SWP_SHOWWINDOW;
        }
    }
    return defaultHandling(WM_WINDOWPOSCHANGING, wParam, lParam);
}

LRESULT Form::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (observer_) observer_(message, wParam, lParam);
    switch (message) {
        case WM_SYSCOMMAND:
            return onSystemCommand(wParam, lParam);
        case WM_SIZE:
            return onSize(wParam, lParam);
        case WM_WINDOWPOSCHANGING:
            return onWindowPosChanging(wParam, lParam);
        // F1 has no effect. The default handling would pass the help request to the owner,
        // which after the desktop attachment is the shell's icon view (whose help would open).
        // A child's request reaches the form the same way and ends here too.
        case WM_HELP:
            return TRUE;
        case WM_ERASEBKGND:
            return onEraseBackground(reinterpret_cast<HDC>(wParam));
        case WM_PAINT: {
            PaintContext paint(handle());
            return 0;
        }
        case WM_LBUTTONDOWN:
            return onLeftButtonDown(wParam, lParam);
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return defaultHandling(message, wParam, lParam);
    }
}

bool Form::closesOnEscape(const MSG& message) const {
    if (message.message != WM_KEYDOWN || message.wParam != VK_ESCAPE) return false;
    if (message.hwnd != handle() && !IsChild(handle(), message.hwnd)) return false;
    return !isKeyDown(VK_CONTROL) && !isKeyDown(VK_SHIFT) && !isKeyDown(VK_MENU);
}

// Ends on the quit request, or as soon as the form is gone, with 0. The form's destruction
// posts the quit request, but a modal loop running inside a dispatch can take it: the system's
// move loop while the rule is dragged does under Wine 8 (a close by Alt+F4, by another
// program or by a second start during a drag), and nothing promises that Windows' does not.
// The dispatch that entered the modal loop returns when that loop ends, so the loop never
// waits on a quit message that will not come.
// Not GetMessage: the loop also waits on the objects registered with it (a waitable timer),
// whose handlers run before the next message, so neither holds up the other for long.
int Form::runMessageLoop() {
    MSG message{};
    while (exists()) {
        if (!waitForMessages(INFINITE)) continue;  // a signal handled; the form may be gone
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) continue;  // a sent one, handled
        if (message.message == WM_QUIT) return static_cast<int>(message.wParam);
        if (closesOnEscape(message)) {
            SendMessageW(handle(), WM_CLOSE, 0, 0);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

}  // namespace tk
