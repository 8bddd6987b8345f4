// An exception nobody catches ends the clock with one readable line on the debug output.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/debug_output_viewer_win.h"
#include "tests/support/win_harness.h"

namespace deskclock::testing {
namespace {

// Starts terminate_probe.exe, whose main throws with no catch, and checks the single line it
// leaves on the debug output and the code it exits with.
TEST(Terminate, AnUncaughtExceptionLeavesOneLineAndAborts) {
    DebugOutputViewer viewer;
    ASSERT_TRUE(viewer.ready());
    std::wstring command = L"\"" + tk::testing::besideThisTest(L"terminate_probe.exe") + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The viewer hears debug output only while this lambda runs, so the probe is started inside
    // it; seen tests false if nothing was heard.
    const auto seen = viewer.capture([&] {
        ASSERT_TRUE(tk::testing::createProcessRetryingStartUp([&] {
            return CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  nullptr, &startup, &process);
        }));
    });
    ASSERT_NE(process.hProcess, nullptr);
    // A probe that hangs fails here after 10 seconds, before its exit code is read.
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 10000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    // Both handles are closed before the output checks, so a failing ASSERT below leaks neither.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    ASSERT_TRUE(seen) << "no debug output";
    EXPECT_EQ(*seen, "deskclock: an exception was not caught; the clock stops\n");
    EXPECT_EQ(exitCode, 3u) << "abort's exit code";
}

}  // namespace
}  // namespace deskclock::testing
