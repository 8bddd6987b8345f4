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

// GetModuleFileNameA cuts a path that does not fit and returns the buffer's size; the buffer
// grows until the whole path fits, so deep folders still find their config.ini.
Text programDirectory() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return Text{};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return directoryOfPath(path);
}

Text readConfigValue(std::string_view path, std::string_view section, std::string_view key,
                     std::string_view defaultValue) {
    const std::string pathZ(path), sectionZ(section), keyZ(key), defaultZ(defaultValue);
    std::string buffer(kValueBufferSize, '\0');
    const DWORD length = GetPrivateProfileStringA(
        sectionZ.c_str(), keyZ.c_str(), defaultZ.empty() ? nullptr : defaultZ.c_str(),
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
