// Hears one kind of the system's window events (SetWinEventHook) for as long as it lives.
#pragma once

#include <windows.h>

#include <functional>

namespace tk {

class WinEventHook {
public:
    using Handler = std::function<void(HWND window)>;

    WinEventHook() = default;
    // Not movable: the system's callback finds the hook by its address.
    WinEventHook(const WinEventHook&) = delete;
    WinEventHook& operator=(const WinEventHook&) = delete;
    ~WinEventHook() { unhook(); }

    // From now on `handler` runs for each `event` of any process, with the window it names.
    // Out of context: the events come through this thread's message queue, so the handler
    // runs on this thread between messages, never inside another program. False, and traced,
    // if the system refused.
    bool hook(DWORD event, Handler handler);
    void unhook();
    bool hooked() const { return hook_ != nullptr; }

private:
    static void CALLBACK trampoline(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object,
                                    LONG child, DWORD thread, DWORD time);

    HWINEVENTHOOK hook_ = nullptr;
    Handler handler_;
};

}  // namespace tk
