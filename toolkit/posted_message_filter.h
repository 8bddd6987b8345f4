// Drops messages of one kind that reach this thread through its queue (posted), for as long
// as it lives; the same message sent to a window is not touched.
#pragma once

#include <windows.h>

#include <string_view>

namespace tk {

// For a message that only the system sends and whose lParam points at data: posted by
// another program, its lParam can be any number, which the window procedure would read.
// InSendMessage cannot tell the two apart: it is false for a message sent from the window's
// own thread, which is how the system sends such messages from its move loop or SetWindowPos
// on that thread. What does tell them apart is the way in: a posted message is taken from the
// queue by GetMessage or PeekMessage, whatever loop runs (the program's, a modal one), and a
// WH_GETMESSAGE hook of the thread sees it there and turns it into WM_NULL before it is
// dispatched. Sent messages never pass through the queue's hook.
// One at a time: a later filter replaces an earlier one.
class PostedMessageFilter {
public:
    PostedMessageFilter() = default;
    // Not movable: the hook procedure finds the filter by its address.
    PostedMessageFilter(const PostedMessageFilter&) = delete;
    PostedMessageFilter& operator=(const PostedMessageFilter&) = delete;
    ~PostedMessageFilter() { unhook(); }

    // From now on `message` posted to any window of this thread is dropped, with `why` (a
    // text that outlives the filter) traced each time. False, and traced, if the system
    // refused the hook.
    bool drop(UINT message, std::wstring_view why);
    void unhook();
    bool hooked() const { return hook_ != nullptr; }

private:
    static LRESULT CALLBACK fromQueue(int code, WPARAM removed, LPARAM message);

    HHOOK hook_ = nullptr;
    UINT message_ = 0;
    std::wstring_view why_;
};

}  // namespace tk
