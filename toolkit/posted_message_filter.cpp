#include "toolkit/posted_message_filter.h"

#include "toolkit/trace.h"

namespace tk {

namespace {
// The live filter of the program's one GUI thread; the hook procedure carries no user data.
PostedMessageFilter* liveFilter = nullptr;
}  // namespace

bool PostedMessageFilter::drop(UINT message, std::wstring_view why) {
    unhook();
    message_ = message;
    why_ = why;
    hook_ = SetWindowsHookExW(WH_GETMESSAGE, fromQueue, nullptr, GetCurrentThreadId());
    if (!hook_) {
        traceFailure(L"tk: SetWindowsHookEx(WH_GETMESSAGE) failed");
        return false;
    }
    liveFilter = this;
    return true;
}

void PostedMessageFilter::unhook() {
    if (!hook_) return;
    UnhookWindowsHookEx(hook_);
    hook_ = nullptr;
    if (liveFilter == this) liveFilter = nullptr;
}

// A message only peeked at (not removed) is made WM_NULL in the caller's copy too, and traced
// once, when it is taken.
LRESULT CALLBACK PostedMessageFilter::fromQueue(int code, WPARAM removed, LPARAM message) {
    if (code == HC_ACTION && liveFilter) {
        MSG& queued = *reinterpret_cast<MSG*>(message);
        if (queued.message == liveFilter->message_ && queued.hwnd != nullptr) {
            queued.message = WM_NULL;
            if (removed == PM_REMOVE) trace(liveFilter->why_);
        }
    }
    return CallNextHookEx(nullptr, code, removed, message);
}

}  // namespace tk
