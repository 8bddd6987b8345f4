#include "settings/settings_win.h"

#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "toolkit/trace.h"

namespace deskclock {

namespace {
constexpr DWORD kValueBufferSize = 10240;
constexpr std::string_view kSection = "config";
constexpr std::array<std::string_view, 4> kColorKeys{"Time_color", "week_color", "year_color",
                                                     "lunar_color"};
constexpr std::string_view kDefaultColor = "FFFFFF";
}  // namespace

// Grows the buffer until the whole path fits, so that an executable deep in folders still
// finds its folder instead of a cut path (GetModuleFileNameW returns the buffer's size when
// it cuts). The wide form is exact: the ANSI one (GetModuleFileNameA) best-fits letters the
// code page lacks and would name another folder.
std::wstring programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            tk::traceFailure(L"deskclock: GetModuleFileNameW failed; no program folder");
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t backslash = path.rfind(L'\\');
    return backslash == std::wstring::npos ? std::wstring{} : path.substr(0, backslash);
}

namespace {
// `path` in the ANSI code page if every character converts exactly and back.
std::optional<Text> exactAnsi(std::wstring_view path) {
    if (path.empty()) return std::nullopt;
    const int wideLength = static_cast<int>(path.size());
    BOOL usedDefault = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.data(), wideLength,
                                         nullptr, 0, nullptr, &usedDefault);
    if (size <= 0 || usedDefault) return std::nullopt;
    std::string ansi(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.data(), wideLength, ansi.data(), size,
                        nullptr, &usedDefault);
    std::wstring back(path.size(), L'\0');
    const int backLength = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), size,
                                               back.data(), wideLength);
    if (usedDefault || backLength != wideLength || back != path) return std::nullopt;
    return Text(std::move(ansi));
}
}  // namespace

namespace {
// The short (8.3) form of an existing file or folder; empty if it has none or does not exist.
std::wstring shortPathOf(std::wstring_view path) {
    const std::wstring longPath(path);
    std::wstring shortPath(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetShortPathNameW(longPath.c_str(), shortPath.data(),
                                               static_cast<DWORD>(shortPath.size()));
        if (length == 0) return {};
        if (length < shortPath.size()) {
            shortPath.resize(length);
            return shortPath;
        }
        shortPath.resize(length);
    }
}
}  // namespace

Text ansiPathNaming(std::wstring_view path) {
    if (std::optional<Text> exact = exactAnsi(path)) return *exact;
    return exactAnsi(shortPathOf(path)).value_or(Text{});
}

namespace {
// Whether the profile functions take `directory`, a backslash and `name`: they turn the path
// into UTF-16 and stop at MAX_PATH characters there (a double-byte character counts once).
bool fitsProfileFunctions(const Text& directory, std::string_view name) {
    const int characters = MultiByteToWideChar(CP_ACP, 0, directory.data(),
                                               static_cast<int>(directory.size()), nullptr, 0);
    return characters > 0 && characters + 1 + name.size() < MAX_PATH;
}
}  // namespace

Text profilePathNaming(std::wstring_view folder, std::string_view name) {
    Text directory = ansiPathNaming(folder);
    // Too long (or no name of its own in the code page): the folder's short form, which
    // serves a file that does not exist yet as well (a writer's).
    if (!fitsProfileFunctions(directory, name)) {
        directory = exactAnsi(shortPathOf(folder)).value_or(Text{});
    }
    if (!fitsProfileFunctions(directory, name)) {
        tk::trace(L"deskclock: no ANSI path to config.ini under 260 characters; not read");
        return Text{};
    }
    return concatTexts({directory, "\\", name});
}

Text programDirectory() {
    const std::wstring folder = programFolder();
    if (folder.empty()) return Text{};
    Text directory = ansiPathNaming(folder);
    if (directory.empty()) {
        tk::trace(
            L"deskclock: the program's folder has no name in the ANSI code page (and no "
            L"short name that converts); config.ini is not read, the defaults apply");
    }
    return directory;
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

namespace {
// `ansi` (the system's code page, as the profile functions give texts) in code page 936, the
// program's texts' code page; empty, traced, where a character has no exact GBK form.
Text gbkFromAnsi(std::string_view ansi) {
    if (ansi.empty()) return {};
    const int size = static_cast<int>(ansi.size());
    std::wstring wide(ansi.size(), L'\0');
    wide.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, wide.data(), size)));
    constexpr UINT kGbk = 936;
    BOOL usedDefault = FALSE;
    const int wideSize = static_cast<int>(wide.size());
    Text gbk(wide.size() * 2, '\0');
    gbk.resize(static_cast<std::size_t>(WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide.data(),
                                                            wideSize, gbk.data(), wideSize * 2,
                                                            nullptr, &usedDefault)));
    if (gbk.empty() || usedDefault) {
        tk::trace(
            L"deskclock: config.ini: font= names a face the clock cannot spell; the "
            L"layout's own face applies");
        return {};
    }
    return gbk;
}

// The keys that make the face the user's own: each bad value is traced and its default kept.
template <typename Read>
void loadFaceSettings(Settings& settings, const Read& read) {
    const Text scale = read("scale", {});
    if (const std::optional<int> percent = parseScaleText(scale)) {
        settings.scale = *percent;
    } else if (!scale.empty()) {
        tk::trace(
            L"deskclock: config.ini: scale= is not a whole number from 50 to 400; 100 "
            L"applies");
    }
    settings.font = gbkFromAnsi(read("font", {}));
    const Text remember = read("remember", {});
    if (const std::optional<bool> on = parseSwitchText(remember)) {
        settings.remember = *on;
    } else if (!remember.empty()) {
        tk::trace(L"deskclock: config.ini: remember= is neither 0 nor 1; the place is not kept");
    }
}
}  // namespace

void loadSettings(Settings& settings) {
    const std::wstring folder = programFolder();
    if (!folder.empty()) settings.configPath = profilePathNaming(folder, "config.ini");
    // Without a path nothing is read: an empty path would make the profile functions read
    // win.ini, and "\config.ini" the root of the current drive.
    const auto read = [&settings](std::string_view key, std::string_view defaultValue) {
        return settings.configPath.empty()
                   ? Text(defaultValue)
                   : readConfigValue(settings.configPath, kSection, key, defaultValue);
    };
    settings.pos = read("pos", {});
    Color* colors[] = {&settings.timeColor, &settings.weekColor, &settings.yearColor,
                       &settings.lunarColor};
    for (std::size_t i = 0; i < kColorKeys.size(); ++i) {
        *colors[i] = parseColorText(read(kColorKeys[i], kDefaultColor));
    }
    loadFaceSettings(settings, read);
}

}  // namespace deskclock
