// Failures the program lives with leave a readable line on the debug output.
#include "toolkit/trace.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/win_harness.h"
#include "toolkit/label.h"

namespace tk::testing {
namespace {

// Records every trace line while it lives.
class TraceRecorder {
public:
    TraceRecorder() : scope_([this](std::wstring_view line) { lines.emplace_back(line); }) {}
    std::vector<std::wstring> lines;

private:
    ScopedTraceSink scope_;
};

// A handle no window has any more.
HWND destroyedWindow() {
    registerPlainClass(L"tk.testing.Gone");
    const HWND window = CreateWindowExW(0, L"tk.testing.Gone", L"", WS_POPUP, 0, 0, 10, 10, nullptr,
                                        nullptr, GetModuleHandleW(nullptr), nullptr);
    DestroyWindow(window);
    return window;
}

TEST(Trace, AFailedWindowCreationNamesTheClassAndTheSystemsReason) {
    const std::wstring reason = systemErrorText(ERROR_INVALID_WINDOW_HANDLE);
    ASSERT_FALSE(reason.empty());
    TraceRecorder recorder;
    TransparentLabel label{LabelStyle{}, "text"};

    EXPECT_FALSE(label.create(destroyedWindow(), Bounds{0, 0, 10, 10}, "label"));

    ASSERT_EQ(recorder.lines.size(), 1u);
    const std::wstring& line = recorder.lines.front();
    EXPECT_EQ(line, L"tk: creating a window of class tk.TransparentLabel failed: " + reason +
                        L" (error 1400)\n");
}

TEST(Trace, WithoutAnErrorNumberTheLineIsTheTextAlone) {
    TraceRecorder recorder;
    traceFailure(L"tk: nothing to add", 0);
    trace(L"tk: a note");
    EXPECT_EQ(recorder.lines,
              (std::vector<std::wstring>{L"tk: nothing to add\n", L"tk: a note\n"}));
}

// What a debug-output viewer sees without a debugger: OutputDebugString hands its text to
// whoever has made the shared "DBWIN_BUFFER" section and its two events (the process id,
// then the text in the ANSI code page), and waits for the buffer to be taken.
class DebugOutputViewer {
public:
    DebugOutputViewer()
        : bufferReady_(CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_BUFFER_READY")),
          dataReady_(CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_DATA_READY")),
          section_(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSize,
                                      L"DBWIN_BUFFER")),
          view_(section_ ? MapViewOfFile(section_, FILE_MAP_READ, 0, 0, kSize) : nullptr) {}
    DebugOutputViewer(const DebugOutputViewer&) = delete;
    DebugOutputViewer& operator=(const DebugOutputViewer&) = delete;
    ~DebugOutputViewer() {
        if (view_) UnmapViewOfFile(view_);
        for (const HANDLE handle : {section_, dataReady_, bufferReady_}) {
            if (handle) CloseHandle(handle);
        }
    }

    bool ready() const { return bufferReady_ && dataReady_ && view_; }

    // The text of the one debug output `write` makes. OutputDebugString waits for the
    // buffer to be free, writes and signals the data, all before it returns, so the viewer
    // can free the buffer before and read it after on the same thread.
    std::optional<std::string> capture(const std::function<void()>& write) {
        SetEvent(bufferReady_);
        write();
        if (WaitForSingleObject(dataReady_, 2000) != WAIT_OBJECT_0) return std::nullopt;
        return std::string(static_cast<const char*>(view_) + sizeof(DWORD));
    }

private:
    static constexpr DWORD kSize = 4096;
    HANDLE bufferReady_;
    HANDLE dataReady_;
    HANDLE section_;
    void* view_;
};

TEST(Trace, GoesToTheDebugOutputThatAViewerReads) {
    DebugOutputViewer viewer;
    ASSERT_TRUE(viewer.ready());
    const auto seen = viewer.capture(
        [] { traceFailure(L"tk: a failure for the viewer", ERROR_INVALID_WINDOW_HANDLE); });
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->rfind("tk: a failure for the viewer: ", 0), 0u) << *seen;
    EXPECT_TRUE(seen->ends_with(" (error 1400)\n")) << *seen;
}

}  // namespace
}  // namespace tk::testing
