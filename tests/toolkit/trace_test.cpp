// Failures the program lives with leave a readable line on the debug output.
#include "toolkit/trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/debug_output_viewer_win.h"
#include "tests/support/win_harness.h"
#include "toolkit/label.h"

namespace tk::testing {
namespace {

// Records every trace line while it lives.
class TraceRecorder {
public:
    // Each line is copied into an owned string, so the record does not rely on the view's storage
    // after the call.
    TraceRecorder() : scope_([this](std::wstring_view line) { lines.emplace_back(line); }) {}
    std::vector<std::wstring> lines;

private:
    // Declared after lines, so the sink is removed before the vector is destroyed.
    ScopedTraceSink scope_;
};

// A handle no window has any more.
HWND destroyedWindow() {
    // A handle that outlived its window: used as a parent, it makes creation fail with
    // ERROR_INVALID_WINDOW_HANDLE (1400).
    registerPlainClass(L"tk.testing.Gone");
    const HWND window = CreateWindowExW(0, L"tk.testing.Gone", L"", WS_POPUP, 0, 0, 10, 10, nullptr,
                                        nullptr, GetModuleHandleW(nullptr), nullptr);
    DestroyWindow(window);
    return window;
}

TEST(Trace, AFailedWindowCreationNamesTheClassAndTheSystemsReason) {
    // The reason is read from the system, so the expected line matches whatever language the
    // system uses.
    const std::wstring reason = systemErrorText(ERROR_INVALID_WINDOW_HANDLE);
    ASSERT_FALSE(reason.empty());
    TraceRecorder recorder;
    TransparentLabel label{LabelStyle{}, "text"};

    EXPECT_FALSE(label.create(destroyedWindow(), Bounds{0, 0, 10, 10}, "label"));

    // Exactly one line: the failed creation is traced once.
    ASSERT_EQ(recorder.lines.size(), 1u);
    const std::wstring& line = recorder.lines.front();
    EXPECT_EQ(line, L"tk: creating a window of class tk.TransparentLabel failed: " + reason +
                        L" (error 1400)\n");
}

TEST(Trace, WithoutAnErrorNumberTheLineIsTheTextAlone) {
    TraceRecorder recorder;
    // An error number of 0 adds nothing after the text.
    traceFailure(L"tk: nothing to add", 0);
    trace(L"tk: a note");
    EXPECT_EQ(recorder.lines,
              (std::vector<std::wstring>{L"tk: nothing to add\n", L"tk: a note\n"}));
}

TEST(Trace, GoesToTheDebugOutputThatAViewerReads) {
    deskclock::testing::DebugOutputViewer viewer;
    ASSERT_TRUE(viewer.ready());
    const auto seen = viewer.capture(
        [] { traceFailure(L"tk: a failure for the viewer", ERROR_INVALID_WINDOW_HANDLE); });
    ASSERT_TRUE(seen);
    // Only the prefix and the suffix are checked, because the reason between them depends on the
    // system's language.
    EXPECT_EQ(seen->rfind("tk: a failure for the viewer: ", 0), 0u) << *seen;
    EXPECT_TRUE(seen->ends_with(" (error 1400)\n")) << *seen;
}

}  // namespace
}  // namespace tk::testing
