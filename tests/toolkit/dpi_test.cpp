// Display scaling's dpi: the per-monitor calls where the system has them, the screen DC's
// LOGPIXELSY where it does not (Vista to Windows 8).
#include "toolkit/dpi.h"

#include <gtest/gtest.h>

#include "toolkit/handles.h"

namespace tk {
namespace {

int screenDcDpi() {
    const ScreenDc screen;
    return GetDeviceCaps(screen.get(), LOGPIXELSY);
}

TEST(Dpi, WithoutThePerMonitorCallTheScreenDcDecides) {
    const DpiCalls vista{};
    EXPECT_EQ(primaryScreenDpi(vista), screenDcDpi());
    EXPECT_EQ(systemDpi(), screenDcDpi());
}

TEST(Dpi, ThePerMonitorCallComesFirstAndAFailedOneFallsThrough) {
    DpiCalls calls{};
    // Only the effective dpi (type 0) is asked for.
    calls.dpiForMonitor = [](HMONITOR, int type, UINT* x, UINT* y) -> HRESULT {
        *x = *y = 144;
        return type == 0 ? S_OK : E_INVALIDARG;
    };
    EXPECT_EQ(primaryScreenDpi(calls), 144);  // Windows 8.1 and later
    calls.dpiForMonitor = [](HMONITOR, int, UINT*, UINT*) -> HRESULT { return E_FAIL; };
    EXPECT_EQ(primaryScreenDpi(calls), screenDcDpi());
}

// A name misspelt or the wrong module would leave the clock on the fallback everywhere.
TEST(Dpi, TheSystemsOwnCallIsFoundAndAgreesOnOneMonitor) {
    const DpiCalls& system = DpiCalls::system();
    EXPECT_NE(system.dpiForMonitor, nullptr);
    EXPECT_EQ(primaryScreenDpi(), screenDcDpi());
}

}  // namespace
}  // namespace tk
