#include "toolkit/win_event_hook.h"

#include <algorithm>
#include <vector>

#include "toolkit/trace.h"

namespace tk {

namespace {
// The live hooks of this thread's program; the system's callback carries no user data.
std::vector<WinEventHook*>& liveHooks() {
    static std::vector<WinEventHook*> hooks;
    return hooks;
}
}  // namespace

bool WinEventHook::hook(DWORD event, Handler handler) {
    unhook();
    handler_ = std::move(handler);
    hook_ = SetWinEventHook(event, event, nullptr, trampoline, 0, 0, WINEVENT_OUTOFCONTEXT);
    if (!hook_) {
        traceFailure(L"tk: SetWinEventHook failed");
        return false;
    }
    liveHooks().push_back(this);
    return true;
}

void WinEventHook::unhook() {
    if (!hook_) return;
    UnhookWinEvent(hook_);
    hook_ = nullptr;
    auto& hooks = liveHooks();
    hooks.erase(std::remove(hooks.begin(), hooks.end(), this), hooks.end());
}

void CALLBACK WinEventHook::trampoline(HWINEVENTHOOK hook, DWORD, HWND window, LONG object, LONG,
                                       DWORD, DWORD) {
    if (object != OBJID_WINDOW) return;  // an event about a part of a window, not the window
    for (WinEventHook* live : liveHooks()) {
        if (live->hook_ == hook) {
            if (live->handler_) live->handler_(window);
            return;
        }
    }
}

}  // namespace tk
