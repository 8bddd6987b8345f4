#include "toolkit/posted_message_filter.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "toolkit/trace.h"

namespace tk {

namespace {
// The live filters of this thread; the hook procedure carries no user data.
thread_local std::vector<PostedMessageFilter*> liveFilters;
}  // namespace

bool PostedMessageFilter::drop(UINT message, std::wstring why) {
    unhook();
    message_ = message;
    why_ = std::move(why);
    hook_ = SetWindowsHookExW(WH_GETMESSAGE, fromQueue, nullptr, GetCurrentThreadId());
    if (!hook_) {
        traceFailure(L"tk: SetWindowsHookEx(WH_GETMESSAGE) failed");
        return false;
    }
    liveFilters.push_back(this);
    return true;
}

void PostedMessageFilter::unhook() {
    if (!hook_) return;
    UnhookWindowsHookEx(hook_);
    hook_ = nullptr;
    liveFilters.erase(std::remove(liveFilters.begin(), liveFilters.end(), this), liveFilters.end());
}

// A message only peeked at (not removed) is made WM_NULL in the caller's copy too, and traced
// once, when it is taken.
LRESULT CALLBACK PostedMessageFilter::fromQueue(int code, WPARAM removed, LPARAM message) {
    if (code == HC_ACTION) {
        MSG& queued = *reinterpret_cast<MSG*>(message);
        for (const PostedMessageFilter* filter : liveFilters) {
            if (queued.message != filter->message_ || queued.hwnd == nullptr) continue;
            queued.message = WM_NULL;
            if (removed == PM_REMOVE) trace(filter->why_);
            break;
        }
    }
    return CallNextHookEx(nullptr, code, removed, message);
}

}  // namespace tk
