/*
 * Builds and rearranges a set of plain windows named like the desktop shell's. build lays out
 * Progman, the icon view and any WorkerWs for one ShellLayout, and the move routines reparent the
 * view and make or destroy WorkerWs the way the shell does while it runs. Every window comes from
 * make, which records it in windows_ so the destructor can destroy what is left, newest first.
 * Most changes end with stackAtBottom, which sends the holder, a top-level wallpaper and Progman
 * to the bottom one after another, so the last one sent lies lowest.
 */
#include "tests/support/stand_in_shell_win.h"

#include <utility>

namespace deskclock::testing {

namespace {

// Set on the top-level windows of a shell made with endsThreadWhenClosed; its presence, not its
// value, makes that window's destruction post a quit request.
constexpr wchar_t kEndsThreadProperty[] = L"deskclock.testing.EndsThreadWhenClosed";

// One procedure for the three classes: the default handling (WM_CLOSE destroys the window),
// and the quit request of a stand-in program's top-level window.
LRESULT CALLBACK shellProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only windows marked by topLevel post the quit, and each marked window that goes posts its
    // own; the mark is removed as the window goes, since a property left on a window is not freed
    // with it.
    if (message == WM_DESTROY && GetPropW(window, kEndsThreadProperty)) {
        RemovePropW(window, kEndsThreadProperty);
        PostQuitMessage(0);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void registerShellClasses() {
    // The three class names the clock looks for; all share shellProcedure and the one wallpaper
    // brush, so any of them shows the same colour where its background is erased.
    for (const wchar_t* name : {L"Progman", L"WorkerW", L"SHELLDLL_DefView"}) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = shellProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = name;
        // The wallpaper: the colour the end-to-end cases see through the clock (DESKTOP in
        // tests/e2e/screen.py, also the bare X display's). Made once, for the whole process.
        static const HBRUSH wallpaper = CreateSolidBrush(RGB(0x3A, 0x6E, 0xA5));
        windowClass.hbrBackground = wallpaper;
        // Fails harmlessly when a shell made earlier in this process registered it.
        RegisterClassW(&windowClass);
    }
}

// A child WorkerW, as in the childWallpaper layout, is not top-level, so stackAtBottom leaves its
// place among Progman's children alone.
bool isTopLevel(HWND window) { return GetAncestor(window, GA_PARENT) == GetDesktopWindow(); }

}  // namespace

StandInShell::StandInShell(bool endsThreadWhenClosed)
    : endsThreadWhenClosed_(endsThreadWhenClosed) {
    // Registering on each construction lets any shell in the process be the first; later
    // registrations fail and leave the classes as they were.
    registerShellClasses();
}

StandInShell::~StandInShell() {
    // Newest first; IsWindow skips handles already gone, whether through destroy or because
    // destroying a parent took its children with it.
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
        if (IsWindow(*it)) DestroyWindow(*it);
    }
}

HWND StandInShell::build(ShellLayout layout) {
    layout_ = layout;
    // Progman always comes first; with workerW the view is made in Progman and then moved, so the
    // result is what the running shell's move produces.
    progman_ = topLevel(L"Progman", true);
    switch (layout) {
        case ShellLayout::progman:
            view_ = iconViewIn(progman_);
            break;
        case ShellLayout::workerW:
            view_ = iconViewIn(progman_);
            moveViewToWorkerW();
            break;
        case ShellLayout::childWallpaper:
            // Made before the icon view, so the view, created later, sits above it among Progman's
            // children.
            wallpaper_ = make(L"WorkerW", L"", WS_CHILD | WS_VISIBLE, progman_);
            view_ = iconViewIn(progman_);
            break;
    }
    stackAtBottom();
    return view_;
}

// GA_ROOT climbs through the parents, so this is Progman or the WorkerW the view was put in; null
// before build.
HWND StandInShell::holder() const { return view_ ? GetAncestor(view_, GA_ROOT) : nullptr; }

void StandInShell::moveViewToWorkerW() {
    // With a child wallpaper only the child WorkerW is replaced and put beneath Progman's other
    // children; the view does not move, and this path skips stackAtBottom.
    if (layout_ == ShellLayout::childWallpaper) {
        destroy(wallpaper_);
        wallpaper_ = make(L"WorkerW", L"", WS_CHILD | WS_VISIBLE, progman_);
        SetWindowPos(wallpaper_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return;
    }
    // A second call while the view already has its WorkerW changes nothing.
    if (viewWorker_) return;
    // The wallpaper is made before the view's WorkerW; stackAtBottom then orders them, Progman
    // lowest, the wallpaper above it and the view's WorkerW above that.
    wallpaper_ = topLevel(L"WorkerW", true);
    viewWorker_ = topLevel(L"WorkerW", true);
    SetParent(view_, viewWorker_);
    stackAtBottom();
}

void StandInShell::moveViewToProgman() {
    if (holder() == progman_) return;
    SetParent(view_, progman_);
    destroy(viewWorker_);
    // A child wallpaper belongs to Progman and stays; a top-level one goes with the view's
    // WorkerW.
    if (layout_ != ShellLayout::childWallpaper) destroy(wallpaper_);
    stackAtBottom();
}

void StandInShell::recreateWorkerWs() {
    // The old WorkerWs are taken out of the members first so that moveViewToWorkerW, which returns
    // early while viewWorker_ is set, makes new ones; they are destroyed only after the view has
    // left them, since destroying its parent would take the view with it. A child wallpaper stays
    // in wallpaper_ for moveViewToWorkerW to replace.
    HWND oldWorker = std::exchange(viewWorker_, nullptr);
    HWND oldWallpaper =
        layout_ == ShellLayout::childWallpaper ? nullptr : std::exchange(wallpaper_, nullptr);
    moveViewToWorkerW();
    destroy(oldWorker);
    destroy(oldWallpaper);
    stackAtBottom();
}

void StandInShell::showDesktop() {
    // The view gets a new WorkerW but no wallpaper one; the holder is raised and activated and
    // stays up until endShowDesktop sends it down.
    if (layout_ != ShellLayout::childWallpaper && holder() == progman_) {
        viewWorker_ = topLevel(L"WorkerW", true);
        SetParent(view_, viewWorker_);
    }
    SetWindowPos(holder(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    activate(holder());
}

void StandInShell::endShowDesktop(HWND activated) {
    // The holder goes down before `activated` is raised, so the shell's windows are back at the
    // bottom when the foreground changes.
    stackAtBottom();
    SetWindowPos(activated, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    activate(activated);
}

void StandInShell::stackAtBottom() {
    if (const HWND top = holder()) sendToBottom(top);
    if (wallpaper_ && isTopLevel(wallpaper_)) sendToBottom(wallpaper_);
    if (progman_ && progman_ != holder()) sendToBottom(progman_);
}

HWND StandInShell::topLevel(const wchar_t* className, bool visible) {
    const bool progman = lstrcmpW(className, L"Progman") == 0;
    const HWND window = make(className, progman ? L"Program Manager" : L"",
                             WS_POPUP | (visible ? WS_VISIBLE : 0), nullptr);
    if (window && endsThreadWhenClosed_) SetPropW(window, kEndsThreadProperty, window);
    return window;
}

HWND StandInShell::iconViewIn(HWND holder) {
    return make(L"SHELLDLL_DefView", L"", WS_CHILD | WS_VISIBLE, holder);
}

void StandInShell::sendToBottom(HWND window) {
    SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void StandInShell::announceStart() {
    PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
}

void StandInShell::activate(HWND window) {
    SetForegroundWindow(window);
    NotifyWinEvent(EVENT_SYSTEM_FOREGROUND, window, OBJID_WINDOW, CHILDID_SELF);
}

HWND StandInShell::make(const wchar_t* className, const wchar_t* title, DWORD style, HWND parent) {
    // Without a parent a window spans the virtual screen, whose origin may be negative with
    // several monitors; a child instead fills its parent's client area.
    RECT area{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
    area.right = area.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    area.bottom = area.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (parent) GetClientRect(parent, &area);
    // Top-level windows are tool windows, kept off the taskbar, and no-activate windows, not made
    // active by a click; children take neither style.
    const DWORD exStyle = parent ? 0 : WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    const HWND window = CreateWindowExW(exStyle, className, title, style, area.left, area.top,
                                        area.right - area.left, area.bottom - area.top, parent,
                                        nullptr, GetModuleHandleW(nullptr), nullptr);
    // A failure shows on the debug output, which DebugOutputViewer can read; the null handle is
    // still recorded and returned.
    if (!window) OutputDebugStringW(L"deskclock test: a stand-in shell window was not created\n");
    windows_.push_back(window);
    return window;
}

void StandInShell::destroy(HWND& window) {
    if (window && IsWindow(window)) DestroyWindow(window);
    // The member is cleared even when the window had already gone, so later checks such as
    // stackAtBottom's see null; windows_ keeps the old handle, which the destructor passes over
    // through IsWindow.
    window = nullptr;
}

}  // namespace deskclock::testing
