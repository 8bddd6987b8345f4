#include "toolkit/message_loop.h"

#include <algorithm>
#include <iterator>

#include "toolkit/trace.h"

namespace tk {

namespace {
// The loop signals, in the order they were registered. A plain array: the toolkit's windows
// and their loop live on the one GUI thread, and a wait takes at most this many objects
// beside the queue.
LoopSignal* signals[MAXIMUM_WAIT_OBJECTS - 1] = {};
DWORD signalCount = 0;
}  // namespace

LoopSignal::LoopSignal(HANDLE handle, Handler onSignal, void* context)
    : handle_(handle), onSignal_(onSignal), context_(context) {
    if (signalCount == std::size(signals)) {
        trace(L"tk: too many loop signals");
        return;
    }
    signals[signalCount++] = this;
}

LoopSignal::~LoopSignal() {
    LoopSignal** end = signals + signalCount;
    LoopSignal** found = std::find(signals, end, this);
    if (found == end) return;
    std::copy(found + 1, end, found);
    --signalCount;
}

bool waitForMessages(DWORD timeoutMs) {
    HANDLE handles[std::size(signals)] = {};
    const DWORD count = signalCount;
    for (DWORD i = 0; i < count; ++i) handles[i] = signals[i]->handle();
    // Objects come before input in the result: the lowest signalled index is reported, and
    // input counts as index `count`.
    const DWORD result =
        MsgWaitForMultipleObjectsEx(count, handles, timeoutMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (result == WAIT_OBJECT_0 + count) return true;
    if (result < WAIT_OBJECT_0 + count) {
        // Nothing runs between the wait and this, so the list is as it was waited on.
        LoopSignal* signalled = signals[result - WAIT_OBJECT_0];
        signalled->onSignal_(signalled->context_);
    } else if (result == WAIT_FAILED) {
        // A handle closed under the wait: the next wait fails the same way, so this is traced
        // and the caller's loop waits on (a registered object is never closed while it is).
        traceFailure(L"tk: MsgWaitForMultipleObjectsEx failed");
    }
    return false;
}

}  // namespace tk
