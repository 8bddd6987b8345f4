#include "toolkit/message_loop.h"

#include <algorithm>
#include <vector>

#include "toolkit/trace.h"

namespace tk {

namespace {
// The loop signals of this thread, in the order they were registered.
thread_local std::vector<LoopSignal*> signals;
}  // namespace

LoopSignal::LoopSignal(HANDLE handle, std::function<void()> onSignal)
    : handle_(handle), onSignal_(std::move(onSignal)) {
    signals.push_back(this);
}

LoopSignal::~LoopSignal() { std::erase(signals, this); }

bool waitForMessages(DWORD timeoutMs) {
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        // A copy: a handler may register or drop signals.
        const std::vector<LoopSignal*> waited = signals;
        std::vector<HANDLE> handles;
        for (const LoopSignal* s : waited) handles.push_back(s->handle());
        const auto count =
            static_cast<DWORD>(std::min<std::size_t>(handles.size(), MAXIMUM_WAIT_OBJECTS - 1));
        const ULONGLONG elapsed = GetTickCount64() - start;
        const DWORD left = timeoutMs == INFINITE  ? INFINITE
                           : elapsed >= timeoutMs ? 0
                                                  : static_cast<DWORD>(timeoutMs - elapsed);
        // Objects come before input in the result: the lowest signalled index is reported, and
        // input counts as index `count`.
        const DWORD result = MsgWaitForMultipleObjectsEx(count, handles.data(), left, QS_ALLINPUT,
                                                         MWMO_INPUTAVAILABLE);
        if (result == WAIT_OBJECT_0 + count) return true;
        if (result == WAIT_TIMEOUT) return false;
        if (result < WAIT_OBJECT_0 + count) {
            LoopSignal* signalled = waited[result - WAIT_OBJECT_0];
            // Still registered: an earlier handler of this round may have dropped it.
            if (std::find(signals.begin(), signals.end(), signalled) != signals.end()) {
                signalled->onSignal_();
                return false;  // the caller's loop may have ended with it
            }
            continue;
        }
        // WAIT_FAILED (a handle closed under the wait) or an abandoned mutex: wait on messages
        // alone this once rather than spin.
        traceFailure(L"tk: MsgWaitForMultipleObjectsEx failed");
        return MsgWaitForMultipleObjectsEx(0, nullptr, left, QS_ALLINPUT, MWMO_INPUTAVAILABLE) ==
               WAIT_OBJECT_0;
    }
}

}  // namespace tk
