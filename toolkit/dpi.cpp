/*
 * Reports the system dpi and the primary monitor's dpi. GetDpiForMonitor is looked up once per
 * process from shcore.dll and kept in a function-local static, which holds the library loaded
 * until exit. Where that call is missing, the monitor is null, the call fails or it reports zero,
 * monitorDpi falls back to systemDpi. systemDpi reads LOGPIXELSY of the screen DC and falls back
 * to 96.
 */
#include "toolkit/dpi.h"

#include "toolkit/handles.h"
#include "toolkit/trace.h"

namespace tk {

namespace {

constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI of shellscalingapi.h

// Through a plain function pointer type, so the compiler does not warn about the cast.
template <typename Function>
Function lookUp(HMODULE module, const char* name) {
    if (!module) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

class Library {
public:
    explicit Library(const wchar_t* name) : module_(LoadLibraryW(name)) {}
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library() {
        if (module_) FreeLibrary(module_);
    }
    HMODULE get() const { return module_; }

private:
    HMODULE module_;
};

// Only the vertical value is used; x is read and ignored.
int monitorDpi(HMONITOR monitor, const DpiCalls& calls) {
    UINT x = 0;
    UINT y = 0;
    if (calls.dpiForMonitor && monitor &&
        SUCCEEDED(calls.dpiForMonitor(monitor, kEffectiveDpi, &x, &y)) && y > 0) {
        return static_cast<int>(y);
    }
    return systemDpi();
}

}  // namespace

const DpiCalls& DpiCalls::system() {
    struct Loaded {
        Library shcore{L"shcore.dll"};
        // shcore is declared first, so the library is loaded before the lookup runs.
        DpiCalls calls{lookUp<DpiForMonitor>(shcore.get(), "GetDpiForMonitor")};
        Loaded() {
            if (!calls.dpiForMonitor) {
                trace(L"tk: the per-monitor dpi call is missing; the system dpi stands in");
            }
        }
    };
    // A function-local static is built once, on first use, and the Library destructor frees shcore
    // at process exit.
    static const Loaded loaded;
    return loaded.calls;
}

int systemDpi() {
    const ScreenDc screen;
    // With no screen DC, or a zero result, dpi stays 0 and the 96 fallback is taken.
    const int dpi = screen ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
    if (dpi > 0) return dpi;
    trace(L"tk: the screen's dpi cannot be read; 96 stands in");
    return kDefaultDpi;
}

int primaryScreenDpi(const DpiCalls& calls) {
    // The primary monitor's top-left corner is at (0, 0), and MONITOR_DEFAULTTOPRIMARY covers the
    // case where no monitor holds that point.
    return monitorDpi(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), calls);
}

}  // namespace tk
