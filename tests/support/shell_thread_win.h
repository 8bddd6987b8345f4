// A stand-in desktop shell on a thread of its own, for tests in the clock's process.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "tests/support/stand_in_shell_win.h"

namespace deskclock::testing {

// The real shell runs in a process of its own. The system destroys a window's owned windows
// with it only on the owner's thread, so a shell on another thread that goes leaves the clock
// alive and unowned, as the real one does.
class ShellThread {
public:
    ShellThread();
    ShellThread(const ShellThread&) = delete;
    ShellThread& operator=(const ShellThread&) = delete;
    // Destroys the shell's windows on its thread and ends the thread.
    ~ShellThread();

    // Runs `step` with the shell on the shell's thread and returns once it is done. This
    // thread's messages are dispatched meanwhile: the shell's calls may send messages to this
    // thread's windows (a raised owner raises the windows it owns with it).
    void run(const std::function<void(StandInShell&)>& step);
    // The shell ends (its windows go) and a new one, with no windows yet, takes its place.
    void restart();

private:
    struct Step;
    // Runs `action` on the shell's thread, where the shell lives, and waits for it.
    void post(std::function<void(std::unique_ptr<StandInShell>&)> action);
    void loop();

    std::atomic<DWORD> threadId_{0};
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

}  // namespace deskclock::testing
