// A stand-in for the desktop shell, which Wine does not have: the windows the clock looks for
// when it attaches to the desktop ("Progman", "WorkerW", the "SHELLDLL_DefView" icon view), in
// the layouts the shell builds on each Windows generation, and the moves it makes while it
// runs (docs/architecture.md says which Windows each stands for, and on what evidence). Made
// by a test itself, on a thread of its own (shell_thread_win.h), or by fake_shell.exe. Win32 only;
// no test framework.
#pragma once

#include <windows.h>

#include <vector>

namespace deskclock::testing {

enum class ShellLayout {
    progman,         // the icon view in Progman
    workerW,         // in a visible WorkerW above a full-screen wallpaper WorkerW above Progman
    childWallpaper,  // in Progman, beside a wallpaper WorkerW that is Progman's child
};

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

    // The desktop in `layout`, at the bottom of the z-order; returns the icon view.
    HWND build(ShellLayout layout);

    HWND progman() const { return progman_; }
    HWND iconView() const { return view_; }
    // The top-level window that holds the icon view: the clock's owner on the desktop.
    HWND holder() const;

    // What the running shell does to its windows. Each leaves the holder at the bottom,
    // except showDesktop.
    // A wallpaper program's 0x052C or a slideshow: the icon view goes into a new visible
    // WorkerW, above a new full-screen wallpaper WorkerW, above Progman. With a child
    // wallpaper the view stays in Progman and the wallpaper WorkerW is made anew.
    void moveViewToWorkerW();
    // The icon view back in Progman; the WorkerWs go.
    void moveViewToProgman();
    // After sleep or a new logon: the WorkerWs are destroyed and made again, the icon view in
    // the new one (or, with a child wallpaper, the child WorkerW made again).
    void recreateWorkerWs();
    // "Show desktop": a view in a top-level Progman moves into a WorkerW first (except with a
    // child wallpaper); its holder goes above every window and becomes the foreground window.
    void showDesktop();
    // "Show desktop" ends as a window is activated: the holder goes back to the bottom and
    // `activated` to the top, the foreground window.
    void endShowDesktop(HWND activated);

    // The building blocks. A new top-level window goes to the top of the z-order, so windows
    // made later are found first by FindWindowEx. Each covers the virtual screen, as the
    // shell's do, and is never activated by its creation. A "Progman" is titled "Program
    // Manager", as the shell's is.
    HWND topLevel(const wchar_t* className, bool visible);
    HWND iconViewIn(HWND holder);

    // Puts `window` at the bottom of the z-order, where the shell keeps its desktop.
    static void sendToBottom(HWND window);
    // Broadcasts "TaskbarCreated", as the shell does each time it starts.
    static void announceStart();
    // Makes `window` the foreground window and says so to the system's event hooks, as
    // Windows does on every change of the foreground window (Wine 8 raises no such event).
    static void activate(HWND window);

private:
    HWND make(const wchar_t* className, const wchar_t* title, DWORD style, HWND parent);
    void destroy(HWND& window);
    // Holder, wallpaper WorkerW and Progman at the bottom, in this order.
    void stackAtBottom();

    bool endsThreadWhenClosed_;
    ShellLayout layout_ = ShellLayout::progman;
    HWND progman_ = nullptr;
    HWND view_ = nullptr;
    HWND viewWorker_ = nullptr;  // the top-level WorkerW that holds the view, if any
    HWND wallpaper_ = nullptr;   // the wallpaper WorkerW, top-level or Progman's child
    std::vector<HWND> windows_;
};

}  // namespace deskclock::testing
