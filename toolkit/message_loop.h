// Kernel objects that the thread's message loop waits on beside its messages: a waitable
// timer's signal runs its handler on the thread, between two messages, never nested in one.
#pragma once

#include <windows.h>

namespace tk {

// Registers `handle` with the GUI thread's loop for its own lifetime (up to 63 of them); each time
// the object is signalled, the loop (Form::runMessageLoop, or waitForMessages) runs `onSignal`. A
// waitable timer should be a synchronization timer: the wait itself resets it. The system's own
// modal loops (a window being dragged, a menu) wait only for messages, so an object's owner that
// must keep going there needs a message-based fallback of its own.
class LoopSignal {
public:
    // A plain function and its argument, not a std::function: the one caller is the timer.
    using Handler = void (*)(void* context);
    LoopSignal(HANDLE handle, Handler onSignal, void* context);
    LoopSignal(const LoopSignal&) = delete;
    LoopSignal& operator=(const LoopSignal&) = delete;
    ~LoopSignal();

    HANDLE handle() const { return handle_; }

private:
    friend bool waitForMessages(DWORD timeoutMs);
    HANDLE handle_;
    Handler onSignal_;
    void* context_;
};

// Waits until the thread's queue holds a message (or a sent message was handled), a
// registered object is signalled (its handler is run), or `timeoutMs` has passed; the
// caller's loop calls it again. Objects come first when both are ready. Messages already in the
// queue end the wait at once (MWMO_INPUTAVAILABLE), even if an earlier PeekMessage saw them without
// removing them. True if input is there.
bool waitForMessages(DWORD timeoutMs);

}  // namespace tk
