// clock.exe: a desktop clock. Takes no arguments; config.ini beside it sets place and colours.
#include <windows.h>

#include "app/clock_app_win.h"
#include "clockface/system_clock_win.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    deskclock::SystemClock clock;
    deskclock::ClockApp app(clock);
    return app.run();
}
