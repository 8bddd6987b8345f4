// Loads the settings beside this executable and prints them, one "name=value" line each, as
// raw code page 936 bytes, for the Win32 tests that run it from chosen folders.
#include <windows.h>

#include <cstdio>
#include <string>

#include "settings/settings_win.h"

namespace {

void writeLine(const std::string& name, const std::string& value) {
    const std::string line = name + "=" + value + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()),
              &written, nullptr);
}

std::string hexColor(deskclock::Color color) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(color));
    return text;
}

}  // namespace

int main() {
    deskclock::Settings settings;
    deskclock::loadSettings(settings);
    writeLine("configPath", settings.configPath);
    writeLine("pos", settings.pos);
    writeLine("timeColor", hexColor(settings.timeColor));
    writeLine("weekColor", hexColor(settings.weekColor));
    writeLine("yearColor", hexColor(settings.yearColor));
    writeLine("lunarColor", hexColor(settings.lunarColor));
    writeLine("scale", std::to_string(settings.scale));
    writeLine("font", settings.font);
    writeLine("remember", settings.remember ? "1" : "0");
    return 0;
}
