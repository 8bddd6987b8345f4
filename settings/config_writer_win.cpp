#include "settings/config_writer_win.h"

#include <windows.h>

#include <optional>

#include "settings/config_edit.h"
#include "settings/settings_win.h"
#include "toolkit/handles.h"
#include "toolkit/trace.h"

namespace deskclock {

namespace {

constexpr int kAttempts = 3;

// What tells one version of the file from another: its size and its last write.
struct FileStamp {
    ULONGLONG size = 0;
    FILETIME written{};
    DWORD attributes = 0;
    bool operator==(const FileStamp& other) const {
        return size == other.size && CompareFileTime(&written, &other.written) == 0;
    }
};

std::optional<FileStamp> stampOf(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) return std::nullopt;
    return FileStamp{(static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
                     info.ftLastWriteTime, info.dwFileAttributes};
}

// Opened for reading while letting others read, write and replace it: the clock never holds
// up an editor. Traced on failure.
tk::KernelHandle openForReading(const std::wstring& path) {
    tk::KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        tk::traceFailure(L"deskclock: config.ini cannot be read; the place is not kept");
    return file;
}

struct FileContents {
    FileStamp stamp;
    std::string bytes;
};

std::optional<FileContents> readWhole(const std::wstring& path) {
    const tk::KernelHandle file = openForReading(path);
    if (!file.valid()) return std::nullopt;
    const std::optional<FileStamp> stamp = stampOf(file.get());
    if (!stamp) {
        tk::traceFailure(L"deskclock: config.ini's size cannot be read; the place is not kept");
        return std::nullopt;
    }
    constexpr ULONGLONG kLargest = 16 * 1024 * 1024;  // no settings file is larger
    if (stamp->size > kLargest) {
        tk::trace(L"deskclock: config.ini is larger than 16 MB; the place is not kept");
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(stamp->size), '\0');
    DWORD read = 0;
    if (!bytes.empty() &&
        (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
         read != bytes.size())) {
        tk::traceFailure(L"deskclock: config.ini cannot be read; the place is not kept");
        return std::nullopt;
    }
    return FileContents{*stamp, std::move(bytes)};
}

// The new file, whole and on the disk, under a name of its own beside `path`; empty (traced,
// nothing left behind) on failure.
std::wstring writeTemporary(const std::wstring& path, const std::string& bytes, DWORD attributes) {
    static unsigned counter = 0;
    const std::wstring temporary = path + L"." + tk::decimalText(GetCurrentProcessId()) + L"-" +
                                   tk::decimalText(++counter) + L".tmp";
    bool written = false;
    {
        const tk::KernelHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr,
                                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid()) {
            tk::traceFailure(
                L"deskclock: no temporary file beside config.ini; the place is not kept");
            return {};
        }
        DWORD done = 0;
        written =
            WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) &&
            done == bytes.size() && FlushFileBuffers(file.get());
        if (!written) {
            tk::traceFailure(
                L"deskclock: the new config.ini could not be written whole (a full "
                L"disk?); the old one stays, the place is not kept");
        }
    }
    if (written) {
        // The user's hidden or archive marks go with the file; read-only never reaches here.
        constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
        if (attributes & kKept) SetFileAttributesW(temporary.c_str(), attributes & kKept);
        return temporary;
    }
    DeleteFileW(temporary.c_str());
    return {};
}

// The file as it stands now, compared with what was read.
bool unchangedSince(const std::wstring& path, const FileStamp& read) {
    const tk::KernelHandle file = openForReading(path);
    if (!file.valid()) return false;
    const std::optional<FileStamp> now = stampOf(file.get());
    return now && *now == read;
}

}  // namespace

std::wstring configFileForWriting() {
    const std::wstring folder = programFolder();
    if (folder.empty()) return {};
    std::wstring path = folder + L"\\config.ini";
    // The wide file functions take a path of any length in its "\\?\" form; a UNC path
    // (\\server\share) takes "\\?\UNC\".
    if (path.size() >= MAX_PATH && !path.starts_with(L"\\\\?\\")) {
        path = path.starts_with(L"\\\\") ? L"\\\\?\\UNC\\" + path.substr(2) : L"\\\\?\\" + path;
    }
    return path;
}

// A rename within one folder, replacing the target: the system puts the new file in the old
// one's place in one step, so a reader (or a crash, or a power cut after the flush) finds the
// old file or the new one, never a part of either. ReplaceFileW keeps more of the old file
// (its ACL, its streams), but some of its failures leave config.ini gone or under another
// name (ERROR_UNABLE_TO_MOVE_REPLACEMENT, _2), which this must never do.
// MOVEFILE_WRITE_THROUGH returns only once the rename is on the disk.
bool replaceByRename(const std::wstring& temporary, const std::wstring& target) {
    return MoveFileExW(temporary.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool writeConfigValue(const std::wstring& path, std::string_view key, std::string_view value,
                      const FileReplacer& replace) {
    if (path.empty()) {
        tk::trace(L"deskclock: the program's folder is not known; the place is not kept");
        return false;
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::optional<FileContents> read = readWhole(path);
        if (!read) return false;
        if (read->stamp.attributes & FILE_ATTRIBUTE_READONLY) {
            tk::trace(L"deskclock: config.ini is read-only; the place is not kept");
            return false;
        }
        const std::optional<std::string> edited =
            withConfigValue(read->bytes, "config", key, value);
        if (!edited) {
            tk::trace(
                L"deskclock: config.ini's encoding (UTF-16 big-endian?) cannot be edited "
                L"safely; the place is not kept");
            return false;
        }
        if (*edited == read->bytes) return true;
        const std::wstring temporary = writeTemporary(path, *edited, read->stamp.attributes);
        if (temporary.empty()) return false;
        // Someone (the user in an editor) changed the file since it was read: their version
        // is read again and only the one line changed in it.
        if (!unchangedSince(path, read->stamp)) {
            DeleteFileW(temporary.c_str());
            continue;
        }
        if (!replace(temporary, path)) {
            tk::traceFailure(
                L"deskclock: the new config.ini could not take the old one's place; "
                L"the old one stays, the place is not kept");
            DeleteFileW(temporary.c_str());
            return false;
        }
        return true;
    }
    tk::trace(L"deskclock: config.ini kept changing while the place was written; not kept");
    return false;
}

}  // namespace deskclock
