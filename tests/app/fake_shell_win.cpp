// The stand-in desktop shell as a program of its own, for the end-to-end runs: the desktop's
// windows in one of the shell's layouts, full-screen at the bottom of the window order. Like
// the shell, it broadcasts "TaskbarCreated" once its windows exist. Runs until it is killed or
// gets WM_CLOSE. The argument "workerw" puts the icon view in a visible "WorkerW" above a
// wallpaper "WorkerW"; "childwallpaper" keeps it in "Progman" beside a child wallpaper.
#include <windows.h>

#include <cstring>

#include "tests/support/stand_in_shell_win.h"

int main(int argc, char** argv) {
    using deskclock::testing::ShellLayout;
    ShellLayout layout = ShellLayout::progman;
    if (argc > 1 && std::strcmp(argv[1], "workerw") == 0) layout = ShellLayout::workerW;
    if (argc > 1 && std::strcmp(argv[1], "childwallpaper") == 0) {
        layout = ShellLayout::childWallpaper;
    }
    deskclock::testing::StandInShell shell(/*endsThreadWhenClosed=*/true);
    shell.build(layout);
    deskclock::testing::StandInShell::announceStart();

    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
