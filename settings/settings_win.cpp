#include "settings/settings_win.h"

#include <windows.h>

#include <array>
#include <string>

namespace deskclock {

namespace {
constexpr DWORD kValueBufferSize = 10240;
constexpr std::string_view kSection = "config";
constexpr std::array<std::string_view, 4> kColorKeys{"Time_color", "week_color", "year_color",
                                                     "lunar_color"};
constexpr std::string_view kDefaultColor = "FFFFFF";
}  // namespace

// Starts with the usual 260 bytes and grows the buffer until the whole path fits, so that
// an executable deep in folders still finds its config.ini instead of reading a cut path.
// GetModuleFileNameA returns the buffer's size when the path is cut (without a terminator on
// older systems), but converting the path to the ANSI code page can also stop one byte short
// of the end, before a double-byte character that does not fit, and then it returns size - 1,
// terminated and with no error (Wine does). A path is only taken as whole when at least one
// byte of the buffer stays unused beyond its terminator.
Text programDirectory() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return Text{};
        if (length + 1 < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return directoryOfPath(path, systemLeadBytes());
}

// GetModuleFileNameA and the profile functions both speak the system's ANSI code page, so the
// path is split by its rule: "é\" in 1252 is two characters, in 936 one.
LeadBytes systemLeadBytes() {
    LeadBytes leadBytes;
    for (unsigned byte = 0; byte < 256; ++byte) {
        leadBytes[byte] = IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(byte)) != FALSE;
    }
    return leadBytes;
}

Text readConfigValue(std::string_view path, std::string_view section, std::string_view key,
                     std::string_view defaultValue) {
    const std::string pathZ(path), sectionZ(section), keyZ(key), defaultZ(defaultValue);
    std::string buffer(kValueBufferSize, '\0');
    const DWORD length = GetPrivateProfileStringA(sectionZ.c_str(), keyZ.c_str(),
                                                  defaultZ.empty() ? nullptr : defaultZ.c_str(),
                                                  buffer.data(), kValueBufferSize, pathZ.c_str());
    buffer.resize(length);
    return buffer;
}

void loadSettings(Settings& settings) {
    settings.configPath = concatTexts({programDirectory(), "\\config.ini"});
    settings.pos = readConfigValue(settings.configPath, kSection, "pos", {});
    Color* colors[] = {&settings.timeColor, &settings.weekColor, &settings.yearColor,
                       &settings.lunarColor};
    for (std::size_t i = 0; i < kColorKeys.size(); ++i) {
        *colors[i] = parseColorText(
            readConfigValue(settings.configPath, kSection, kColorKeys[i], kDefaultColor));
    }
}

}  // namespace deskclock
