// Display scaling in dots per inch (96 is 100%). The per-monitor calls are newer than Vista:
// they are looked up at run time, and where the system lacks them the screen DC's
// LOGPIXELSY, the one system-wide dpi of Vista to Windows 8, stands in.
#pragma once

#include <windows.h>

namespace tk {

inline constexpr int kDefaultDpi = 96;

// The per-monitor call; null where the system does not have it. (A window learns its own
// dpi from WM_DPICHANGED after it is made; before, the monitor's is all there is.)
struct DpiCalls {
    using DpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);  // Windows 8.1
    DpiForMonitor dpiForMonitor = nullptr;                                // shcore GetDpiForMonitor

    // The system's own, looked up once per process; shcore stays loaded until the end.
    static const DpiCalls& system();
};

// The system-wide dpi: LOGPIXELSY of the screen DC, 96 if it cannot be read.
int systemDpi();

// The dpi of the primary monitor, where a window opens before it has a handle.
int primaryScreenDpi(const DpiCalls& calls = DpiCalls::system());

}  // namespace tk
