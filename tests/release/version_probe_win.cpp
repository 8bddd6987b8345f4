// Reads back what Windows shows of an executable: its version resource, its embedded
// manifest and its icon. Prints "key=value" lines; the manifest comes last, as it is.
//   version_probe.exe FILE
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string narrow(const wchar_t* text) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: version_probe FILE\n", stderr);
        return 2;
    }
    const wchar_t* file = argv[1];
    HMODULE module = LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) {
        std::puts("loaded=0");
        return 1;
    }
    // Resource types by number: the RT_ names are narrow strings in this non-Unicode build.
    const LPCWSTR versionType = MAKEINTRESOURCEW(16), groupIcon = MAKEINTRESOURCEW(14),
                  manifestType = MAKEINTRESOURCEW(24);

    // The version block straight from the resource, which is what GetFileVersionInfoW copies
    // out on Windows; Wine 8's GetFileVersionInfoSizeW fails (1812) even on its own programs.
    HRSRC version = FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), versionType);
    std::vector<char> info;
    if (version) {
        const char* data = static_cast<const char*>(LockResource(LoadResource(module, version)));
        // VerQueryValueW may write past the block, as in GetFileVersionInfoW's buffer.
        info.assign(data, data + SizeofResource(module, version));
        info.resize(info.size() * 2);
    }
    std::printf("version_info=%d\n", version != nullptr);
    if (version) {
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        if (VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) &&
            length >= sizeof(VS_FIXEDFILEINFO)) {
            std::printf("fixed_file_version=%u.%u.%u.%u\n", HIWORD(fixed->dwFileVersionMS),
                        LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
                        LOWORD(fixed->dwFileVersionLS));
            std::printf("fixed_product_version=%u.%u.%u.%u\n", HIWORD(fixed->dwProductVersionMS),
                        LOWORD(fixed->dwProductVersionMS), HIWORD(fixed->dwProductVersionLS),
                        LOWORD(fixed->dwProductVersionLS));
            std::printf("file_type=%lu\n", fixed->dwFileType);
        }
        // The strings as Explorer finds them: through the first language of the translation table.
        struct Translation {
            WORD language;
            WORD codePage;
        }* translation = nullptr;
        if (VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                           reinterpret_cast<void**>(&translation), &length) &&
            length >= sizeof(Translation)) {
            for (const wchar_t* key : {L"ProductName", L"FileDescription", L"FileVersion",
                                       L"ProductVersion", L"OriginalFilename", L"InternalName"}) {
                wchar_t path[128];
                swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language,
                         translation->codePage, key);
                wchar_t* value = nullptr;
                if (VerQueryValueW(info.data(), path, reinterpret_cast<void**>(&value), &length)) {
                    std::printf("%s=%s\n", narrow(key).c_str(), narrow(value).c_str());
                }
            }
        }
    }

    std::printf("icon_1=%d\n", FindResourceW(module, MAKEINTRESOURCEW(1), groupIcon) != nullptr);
    HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), manifestType);
    std::printf("manifest_1=%d\n", manifest != nullptr);
    if (manifest) {
        const char* text = static_cast<const char*>(LockResource(LoadResource(module, manifest)));
        std::puts("manifest:");
        std::fwrite(text, 1, SizeofResource(module, manifest), stdout);
    }
    FreeLibrary(module);
    return 0;
}
