// The stand-in desktop shell as a program of its own, for the end-to-end runs: the desktop's
// windows in one of the shell's layouts, full-screen at the bottom of the window order. Like
// the shell, it broadcasts "TaskbarCreated" once its windows exist. Runs until it is killed or
// gets WM_CLOSE.
//   fake_shell.exe [LAYOUT]                    LAYOUT "workerw": the icon view in a visible
//                                              "WorkerW" above a wallpaper "WorkerW";
//                                              "childwallpaper": in "Progman" beside a child
//                                              wallpaper; otherwise in "Progman"
//   fake_shell.exe LAYOUT measure ROUNDS       once a clock is on the desktop, makes the
//                                              shell's moves ROUNDS times, each at a random
//                                              moment of the second, and prints how long the
//                                              clock took to follow each (tools/measure_ticks.py)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>

#include "tests/support/stand_in_shell_win.h"

namespace {

using deskclock::testing::ShellLayout;
using deskclock::testing::StandInShell;

// Dispatches this thread's messages until `done` holds or `timeoutMs` has passed, looking
// about every millisecond.
bool pumpUntil(const std::function<bool()>& done, double timeoutMs, double* tookMs = nullptr) {
    LARGE_INTEGER frequency{}, start{}, now{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    for (;;) {
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        QueryPerformanceCounter(&now);
        const double elapsed = 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) /
                               static_cast<double>(frequency.QuadPart);
        if (done()) {
            if (tookMs) *tookMs = elapsed;
            return true;
        }
        if (elapsed >= timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
}

HWND firstVisibleBelow(HWND window) {
    for (HWND next = GetWindow(window, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT)) {
        if (IsWindowVisible(next)) return next;
    }
    return nullptr;
}

// The clock has followed when it is owned by the view's holder and lies just above it.
bool followed(HWND clock, const StandInShell& shell) {
    return GetWindow(clock, GW_OWNER) == shell.holder() &&
           firstVisibleBelow(clock) == shell.holder();
}

int measure(StandInShell& shell, int rounds) {
    HWND clock = nullptr;
    if (!pumpUntil(
            [&] {
                clock = FindWindowW(L"tk.Form", nullptr);
                return clock && followed(clock, shell);
            },
            15000)) {
        std::printf("no clock on the desktop\n");
        return 1;
    }
    // Two ordinary programs' windows: "Show desktop" ends by activating one of them, and the
    // clock must then lie below both.
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"deskclock.test.Ordinary";
    RegisterClassW(&windowClass);
    HWND ordinary[2] = {};
    for (HWND& window : ordinary) {
        window = CreateWindowExW(0, windowClass.lpszClassName, L"ordinary",
                                 WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        StandInShell::activate(window);
    }
    struct Move {
        const char* name;
        std::function<void()> make;
    };
    const auto showDesktop = [&] { shell.showDesktop(); };
    const auto endShowDesktop = [&] { shell.endShowDesktop(ordinary[1]); };
    const auto viewBackInProgman = [&] { shell.moveViewToProgman(); };
    const Move moves[] = {
        {"show_desktop_from_progman", showDesktop},
        {"show_desktop_ended", endShowDesktop},
        {"view_back_in_progman", viewBackInProgman},
        {"0x052C", [&] { shell.moveViewToWorkerW(); }},
        {"show_desktop_in_workerw", showDesktop},
        {"show_desktop_ended", endShowDesktop},
        {"workerw_recreated", [&] { shell.recreateWorkerWs(); }},
        {"view_back_in_progman", viewBackInProgman},
    };
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> phase(0, 999);
    for (int round = 0; round < rounds; ++round) {
        for (const Move& move : moves) {
            pumpUntil([] { return false; }, phase(random));  // a random moment of the second
            move.make();
            double took = 0;
            if (pumpUntil([&] { return followed(clock, shell); }, 5000, &took)) {
                std::printf("follow move=%s ms=%.2f\n", move.name, took);
            } else {
                std::printf("follow move=%s ms=none\n", move.name);
            }
            std::fflush(stdout);
        }
    }
    for (const HWND window : ordinary) DestroyWindow(window);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    ShellLayout layout = ShellLayout::progman;
    if (argc > 1 && std::strcmp(argv[1], "workerw") == 0) layout = ShellLayout::workerW;
    if (argc > 1 && std::strcmp(argv[1], "childwallpaper") == 0) {
        layout = ShellLayout::childWallpaper;
    }
    const bool measuring = argc > 3 && std::strcmp(argv[2], "measure") == 0;
    // Measuring, it destroys WorkerWs itself, which must not end it.
    StandInShell shell(/*endsThreadWhenClosed=*/!measuring);
    shell.build(layout);
    StandInShell::announceStart();
    if (measuring) return measure(shell, std::atoi(argv[3]));

    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
