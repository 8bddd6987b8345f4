// The clock as clock.exe runs it, but every window its thread tries to make is refused, as
// when the system has no window handles or desktop heap left. For clock_app_test.cpp: started
// from a folder where a clock is running, it must leave that clock as it is.
#include <windows.h>

#include "app/clock_app_win.h"
#include "clockface/system_clock_win.h"

namespace {
LRESULT CALLBACK refuseWindows(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) return 1;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (!SetWindowsHookExW(WH_CBT, refuseWindows, nullptr, GetCurrentThreadId())) return 2;
    deskclock::SystemClock clock;
    deskclock::ClockApp app(clock);
    return app.run();
}
