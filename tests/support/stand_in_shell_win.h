// A stand-in for the desktop shell, which Wine does not have: the windows the clock looks for
// when it attaches to the desktop ("Progman", "WorkerW", the "SHELLDLL_DefView" icon view),
// made by the test itself or by fake_shell.exe. Win32 only; no test framework.
#pragma once

#include <windows.h>

#include <vector>

namespace deskclock::testing {

class StandInShell {
public:
    // `endsThreadWhenClosed`: destroying any of its top-level windows (WM_CLOSE, or the
    // process ending) posts a quit request, so that a stand-in program's message loop ends
    // as the shell's would.
    explicit StandInShell(bool endsThreadWhenClosed = false);
    StandInShell(const StandInShell&) = delete;
    StandInShell& operator=(const StandInShell&) = delete;
    // Destroys its windows, last made first.
    ~StandInShell();

    // A new top-level window goes to the top of the z-order, so windows made later are found
    // first by FindWindowEx. Small, in the screen's top-left corner one below the other, so
    // that they do not cover what the tests look at; never activated. A "Progman" is titled
    // "Program Manager", as the shell's is.
    HWND topLevel(const wchar_t* className, bool visible);
    HWND iconViewIn(HWND holder);

    // The usual desktop: a visible "Progman" holding the icon view. Returns the icon view.
    HWND iconViewInProgman();

    // Puts `window` at the bottom of the z-order, where the shell keeps its desktop.
    static void sendToBottom(HWND window);
    // Broadcasts "TaskbarCreated", as the shell does each time it starts.
    static void announceStart();

private:
    HWND make(const wchar_t* className, const wchar_t* title, DWORD style, HWND parent);

    bool endsThreadWhenClosed_;
    int topLevelCount_ = 0;
    std::vector<HWND> windows_;
};

}  // namespace deskclock::testing
