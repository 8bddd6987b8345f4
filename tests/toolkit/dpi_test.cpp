// Display scaling's dpi: the per-monitor calls where the system has them, the screen DC's
// LOGPIXELSY where it does not (Vista to Windows 8).
#include "toolkit/dpi.h"

#include <gtest/gtest.h>

#include "tests/support/win_harness.h"

namespace tk {
namespace {

int screenDcDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

class DpiTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::registerPlainClass(L"tk.test.DpiWindow");
        window = CreateWindowExW(0, L"tk.test.DpiWindow", L"", WS_POPUP, 10, 10, 50, 50, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { DestroyWindow(window); }

    HWND window = nullptr;
};

TEST_F(DpiTest, WithoutThePerMonitorCallsTheScreenDcDecides) {
    const DpiCalls vista{};
    EXPECT_EQ(windowDpi(window, vista), screenDcDpi());
    EXPECT_EQ(windowDpi(nullptr, vista), screenDcDpi());
    EXPECT_EQ(primaryScreenDpi(vista), screenDcDpi());
    EXPECT_EQ(systemDpi(), screenDcDpi());
}

TEST_F(DpiTest, ThePerMonitorCallsComeFirstAndAFailedOneFallsThrough) {
    DpiCalls calls{};
    // Only the effective dpi (type 0) is asked for.
    calls.dpiForMonitor = [](HMONITOR, int type, UINT* x, UINT* y) -> HRESULT {
        *x = *y = 144;
        return type == 0 ? S_OK : E_INVALIDARG;
    };
    EXPECT_EQ(primaryScreenDpi(calls), 144);  // Windows 8.1
    EXPECT_EQ(windowDpi(window, calls), 144);
    calls.dpiForWindow = [](HWND) -> UINT { return 168; };
    EXPECT_EQ(windowDpi(window, calls), 168);             // Windows 10
    EXPECT_EQ(primaryScreenDpi(calls), 144);              // no window yet: the monitor's
    calls.dpiForWindow = [](HWND) -> UINT { return 0; };  // as for an invalid window
    EXPECT_EQ(windowDpi(window, calls), 144);
    calls.dpiForMonitor = [](HMONITOR, int, UINT*, UINT*) -> HRESULT { return E_FAIL; };
    EXPECT_EQ(windowDpi(window, calls), screenDcDpi());
}

// Names misspelt or the wrong module would leave the clock on the fallback everywhere.
TEST_F(DpiTest, TheSystemsOwnCallsAreFoundAndAgreeOnOneMonitor) {
    const DpiCalls& system = DpiCalls::system();
    EXPECT_NE(system.dpiForWindow, nullptr);
    EXPECT_NE(system.dpiForMonitor, nullptr);
    EXPECT_EQ(windowDpi(window), screenDcDpi());
    EXPECT_EQ(primaryScreenDpi(), screenDcDpi());
}

}  // namespace
}  // namespace tk
