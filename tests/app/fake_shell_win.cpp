// The stand-in desktop shell as a program of its own, for the end-to-end runs: a top-level
// "Progman" holding a "SHELLDLL_DefView" icon view, as the shell lays out its desktop. Like
// the shell, it broadcasts "TaskbarCreated" once its windows exist. Runs until it is killed or
// gets WM_CLOSE. With the argument "workerw" the icon view sits in a visible "WorkerW" instead.
#include <windows.h>

#include <cstring>

#include "tests/support/stand_in_shell_win.h"

int main(int argc, char** argv) {
    const bool inWorker = argc > 1 && std::strcmp(argv[1], "workerw") == 0;
    deskclock::testing::StandInShell shell(/*endsThreadWhenClosed=*/true);
    const HWND progman = shell.topLevel(L"Progman", true);
    shell.iconViewIn(inWorker ? shell.topLevel(L"WorkerW", true) : progman);
    deskclock::testing::StandInShell::sendToBottom(progman);
    deskclock::testing::StandInShell::announceStart();

    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
