#include "tests/support/stand_in_shell_win.h"

namespace deskclock::testing {

namespace {

constexpr int kSide = 40;
constexpr wchar_t kEndsThreadProperty[] = L"deskclock.testing.EndsThreadWhenClosed";

// One procedure for the three classes: the default handling (WM_CLOSE destroys the window),
// and the quit request of a stand-in program's top-level window.
LRESULT CALLBACK shellProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY && GetPropW(window, kEndsThreadProperty)) {
        RemovePropW(window, kEndsThreadProperty);
        PostQuitMessage(0);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void registerShellClasses() {
    for (const wchar_t* name : {L"Progman", L"WorkerW", L"SHELLDLL_DefView"}) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = shellProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = name;
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_DESKTOP + 1);
        // Fails harmlessly when a shell made earlier in this process registered it.
        RegisterClassW(&windowClass);
    }
}

}  // namespace

StandInShell::StandInShell(bool endsThreadWhenClosed)
    : endsThreadWhenClosed_(endsThreadWhenClosed) {
    registerShellClasses();
}

StandInShell::~StandInShell() {
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
        if (IsWindow(*it)) DestroyWindow(*it);
    }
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

HWND StandInShell::iconViewInProgman() { return iconViewIn(topLevel(L"Progman", true)); }

void StandInShell::sendToBottom(HWND window) {
    SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void StandInShell::announceStart() {
    PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
}

HWND StandInShell::make(const wchar_t* className, const wchar_t* title, DWORD style, HWND parent) {
    const int top = parent ? 0 : kSide * topLevelCount_++;
    const DWORD exStyle = parent ? 0 : WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    const HWND window = CreateWindowExW(exStyle, className, title, style, 0, top, kSide, kSide,
                                        parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window) OutputDebugStringW(L"deskclock test: a stand-in shell window was not created\n");
    windows_.push_back(window);
    return window;
}

}  // namespace deskclock::testing
