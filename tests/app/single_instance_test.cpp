// The key of a folder, for one clock per folder: every spelling of one folder gives one key.
#include "app/single_instance_win.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace deskclock {
namespace {

std::wstring tempFolder() {
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetTempPathW(MAX_PATH, buffer);
    std::wstring folder(buffer, length);
    if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder;
}

// A folder with a long name (so it has a short one), a folder inside it and a sibling.
class FolderKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = tempFolder() + L"\\deskclock-key-" + std::to_wstring(GetCurrentProcessId());
        folder = root + L"\\A folder with a long name";
        sibling = root + L"\\Another folder";
        for (const std::wstring& path : {root, folder, folder + L"\\sub", sibling}) {
            ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr)) << GetLastError();
        }
    }
    void TearDown() override {
        for (const std::wstring& path : {folder + L"\\sub", folder, sibling, root}) {
            RemoveDirectoryW(path.c_str());
        }
    }

    std::wstring root, folder, sibling;
};

std::wstring lowerCase(std::wstring text) {
    CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

std::wstring forwardSlashes(std::wstring text) {
    for (wchar_t& c : text) {
        if (c == L'\\') c = L'/';
    }
    return text;
}

// A drive letter mapped onto the folder and a symbolic link to it are tried end to end
// (e2e.one_clock_per_folder): Wine 8's DefineDosDeviceW and CreateSymbolicLinkW report
// success and make nothing, so there they are made from the Unix side.
// As a file system whose ids do not fit in 64 bits (ReFS) gives them: the 64-bit index with
// a high half of its own.
BOOL WINAPI wideFileIds(HANDLE file, int infoClass, void* info, DWORD size) {
    constexpr int kFileIdInfo = 18;
    BY_HANDLE_FILE_INFORMATION index{};
    if (infoClass != kFileIdInfo || size < 24 || !GetFileInformationByHandle(file, &index)) {
        return FALSE;
    }
    auto* bytes = static_cast<unsigned char*>(info);
    const ULONGLONG serial = index.dwVolumeSerialNumber;
    const ULONGLONG low = (ULONGLONG{index.nFileIndexHigh} << 32) | index.nFileIndexLow;
    const ULONGLONG high = 0x0123456789ABCDEFull;
    std::memcpy(bytes, &serial, 8);
    std::memcpy(bytes + 8, &low, 8);
    std::memcpy(bytes + 16, &high, 8);
    return TRUE;
}

// With the system's query of file ids (FileIdInfo, where it has one), without it (before
// Windows 8, or Vista's kernel32 without the call), and with 128-bit ids.
TEST_F(FolderKeyTest, EverySpellingOfAFolderGivesItsKey) {
    std::wstring shortName(MAX_PATH, L'\0');
    shortName.resize(GetShortPathNameW(folder.c_str(), shortName.data(), MAX_PATH));
    ASSERT_FALSE(shortName.empty());
    ASSERT_NE(shortName, folder) << "no short name to try";

    const struct {
        const char* what;
        FileInformationQuery query;
    } queries[] = {
        {"the system's file ids", systemFileInformationQuery()},
        {"no query of file ids", nullptr},
        {"128-bit file ids", wideFileIds},
    };
    for (const auto& q : queries) {
        SCOPED_TRACE(q.what);
        const std::uint64_t key = folderKey(folder, q.query);
        const struct {
            const char* what;
            std::wstring spelling;
        } spellings[] = {
            {"in lower case", lowerCase(folder)},
            {"with . and ..", folder + L"\\.\\sub\\.."},
            {"with forward slashes", forwardSlashes(folder)},
            {"with \\\\?\\", L"\\\\?\\" + folder},
            {"by its short name", shortName},
        };
        for (const auto& s : spellings) EXPECT_EQ(folderKey(s.spelling, q.query), key) << s.what;
        EXPECT_NE(folderKey(sibling, q.query), key);
        EXPECT_NE(folderKey(folder + L"\\sub", q.query), key);
        EXPECT_NE(folderKey(root + L"\\no such folder", q.query), key);
    }
    // Ids that fit in 64 bits keep the key that clocks of earlier builds give the folder.
    EXPECT_EQ(folderKey(folder, systemFileInformationQuery()), folderKey(folder, nullptr));
    EXPECT_NE(folderKey(folder, wideFileIds), folderKey(folder, nullptr))
        << "the high half of a 128-bit id is not in the key";
}

}  // namespace
}  // namespace deskclock
