#include "tests/support/shell_thread_win.h"

#include <memory>

#include "tests/support/win_harness.h"

namespace deskclock::testing {

namespace {
// Posted to the shell's thread: run the step in lParam (a new std::shared_ptr<Step>).
constexpr UINT kRunStep = WM_APP + 1;
constexpr DWORD kStepTimeoutMs = 10000;
}  // namespace

// Shared by both threads, so that a step that outlives a caller who gave up stays valid.
struct ShellThread::Step {
    std::function<void(std::unique_ptr<StandInShell>&)> action;
    std::atomic<bool> done{false};
};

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
    post([step](std::unique_ptr<StandInShell>& shell) { step(*shell); });
}

void ShellThread::restart() {
    post([](std::unique_ptr<StandInShell>& shell) {
        shell.reset();
        shell = std::make_unique<StandInShell>();
    });
}

void ShellThread::post(std::function<void(std::unique_ptr<StandInShell>&)> action) {
    auto step = std::make_shared<Step>();
    step->action = std::move(action);
    PostThreadMessageW(threadId_.load(), kRunStep, 0,
                       reinterpret_cast<LPARAM>(new std::shared_ptr<Step>(step)));
    if (!tk::testing::pumpUntil([&step] { return step->done.load(); }, kStepTimeoutMs)) {
        ADD_FAILURE() << "the stand-in shell's thread did not answer";
    }
}

void ShellThread::loop() {
    MSG message{};
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // makes the thread's queue
    auto shell = std::make_unique<StandInShell>();
    threadId_ = GetCurrentThreadId();
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.hwnd == nullptr && message.message == kRunStep) {
            const std::unique_ptr<std::shared_ptr<Step>> step(
                reinterpret_cast<std::shared_ptr<Step>*>(message.lParam));
            (*step)->action(shell);
            (*step)->done = true;
            continue;
        }
        DispatchMessageW(&message);
    }
    shell.reset();
    finished_ = true;
}

}  // namespace deskclock::testing
