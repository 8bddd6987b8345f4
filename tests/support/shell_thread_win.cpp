#include "tests/support/shell_thread_win.h"

#include <memory>

#include "tests/support/win_harness.h"

namespace deskclock::testing {

namespace {
// Posted to the shell's thread: run the step in lParam (a Step*). wParam 1: start afresh.
constexpr UINT kRunStep = WM_APP + 1;
constexpr DWORD kStepTimeoutMs = 10000;

struct Step {
    const std::function<void(StandInShell&)>* action;
    std::atomic<bool> done{false};
};
}  // namespace

ShellThread::ShellThread() : thread_([this] { loop(); }) {
    // The thread's queue exists once it has published its id.
    while (threadId_.load() == 0) Sleep(1);
}

ShellThread::~ShellThread() {
    PostThreadMessageW(threadId_.load(), WM_QUIT, 0, 0);
    // Its windows go on its thread; a window of ours that it owns is told so meanwhile.
    tk::testing::pumpUntil([this] { return finished_.load(); }, kStepTimeoutMs);
    thread_.join();
}

void ShellThread::run(const std::function<void(StandInShell&)>& step) {
    Step posted{&step};
    PostThreadMessageW(threadId_.load(), kRunStep, 0, reinterpret_cast<LPARAM>(&posted));
    if (!tk::testing::pumpUntil([&posted] { return posted.done.load(); }, kStepTimeoutMs)) {
        ADD_FAILURE() << "the stand-in shell's thread did not answer";
    }
}

void ShellThread::restart() {
    Step posted{nullptr};
    PostThreadMessageW(threadId_.load(), kRunStep, 1, reinterpret_cast<LPARAM>(&posted));
    tk::testing::pumpUntil([&posted] { return posted.done.load(); }, kStepTimeoutMs);
}

void ShellThread::loop() {
    MSG message{};
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // makes the thread's queue
    auto shell = std::make_unique<StandInShell>();
    threadId_ = GetCurrentThreadId();
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.hwnd == nullptr && message.message == kRunStep) {
            auto* step = reinterpret_cast<Step*>(message.lParam);
            if (message.wParam == 1) {
                shell.reset();
                shell = std::make_unique<StandInShell>();
            } else {
                (*step->action)(*shell);
            }
            step->done = true;
            continue;
        }
        DispatchMessageW(&message);
    }
    shell.reset();
    finished_ = true;
}

}  // namespace deskclock::testing
