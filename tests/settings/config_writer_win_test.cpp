// config.ini written back on the disk, under Windows or Wine: only the one line changes, and
// every failure leaves the old file whole, no temporary file behind, and a trace.
#include "settings/config_writer_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/handles.h"
#include "toolkit/trace.h"

namespace deskclock {
namespace {

class ConfigWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        folder_ =
            std::wstring(temp) + L"deskclock-writer-" + std::to_wstring(GetCurrentProcessId());
        ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr)) << GetLastError();
        path_ = folder_ + L"\\config.ini";
    }
    void TearDown() override {
        for (const std::wstring& name : files()) {
            const std::wstring file = folder_ + L"\\" + name;
            SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(file.c_str());
        }
        RemoveDirectoryW(folder_.c_str());
    }

    void write(std::string_view bytes) const {
        const tk::KernelHandle file(CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr,
                                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(file.valid()) << GetLastError();
        DWORD done = 0;
        ASSERT_TRUE(
            WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr));
    }
    std::string contents() const {
        const tk::KernelHandle file(CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                nullptr, OPEN_EXISTING, 0, nullptr));
        if (!file.valid()) return "(missing)";
        std::string bytes(4096, '\0');
        DWORD done = 0;
        ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
        bytes.resize(done);
        return bytes;
    }
    // Every file in the folder: config.ini alone once the writer is done.
    std::vector<std::wstring> files() const {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW entry;
        const HANDLE search = FindFirstFileW((folder_ + L"\\*").c_str(), &entry);
        if (search == INVALID_HANDLE_VALUE) return names;
        do {
            const std::wstring name = entry.cFileName;
            if (name != L"." && name != L"..") names.push_back(name);
        } while (FindNextFileW(search, &entry));
        FindClose(search);
        return names;
    }
    // What the next start reads: the profile function on the file as it stands.
    std::string posReadBack() const {
        wchar_t value[64] = {};
        GetPrivateProfileStringW(L"config", L"pos", L"", value, 64, path_.c_str());
        return std::string(value, value + lstrlenW(value));
    }

    std::wstring folder_;
    std::wstring path_;
    std::vector<std::wstring> traces_;
    tk::ScopedTraceSink sink_{[this](std::wstring_view line) { traces_.emplace_back(line); }};
};

constexpr std::string_view kUsersFile =
    "; \xCA\xB1\xD6\xD3 my clock\r\n[config]\r\npos=2\r\n\r\nTime_color=FF0000\r\nremember=1";

TEST_F(ConfigWriterTest, RewritesOnlyThePosLineAndLeavesNoTemporaryFile) {
    write(kUsersFile);
    EXPECT_TRUE(writeConfigValue(path_, "pos", "-20,300"));
    EXPECT_EQ(contents(),
              "; \xCA\xB1\xD6\xD3 my clock\r\n[config]\r\npos=-20,300\r\n\r\nTime_color=FF0000\r\n"
              "remember=1");
    EXPECT_EQ(files(), std::vector<std::wstring>{L"config.ini"});
    EXPECT_EQ(posReadBack(), "-20,300");
    EXPECT_TRUE(traces_.empty());
}

// Each failure: false, traced, the old file whole and readable, nothing left beside it.
TEST_F(ConfigWriterTest, AFailureLeavesTheOldFileWhole) {
    struct Case {
        const char* name;
        std::string_view contents;
        DWORD attributes;
        bool held;           // open in another program that shares nothing
        bool refuseReplace;  // the step between the written temporary file and the replacement
    };
    const Case cases[] = {
        {"read-only", kUsersFile, FILE_ATTRIBUTE_READONLY, false, false},
        {"held by an editor", kUsersFile, FILE_ATTRIBUTE_NORMAL, true, false},
        {"the replacement refused", kUsersFile, FILE_ATTRIBUTE_NORMAL, false, true},
        {"UTF-16 big-endian", std::string_view("\xFE\xFF\0[", 4), FILE_ATTRIBUTE_NORMAL, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        traces_.clear();
        write(c.contents);
        SetFileAttributesW(path_.c_str(), c.attributes);
        std::string held;
        {
            const tk::KernelHandle holder(c.held ? CreateFileW(path_.c_str(),
                                                               GENERIC_READ | GENERIC_WRITE, 0,
                                                               nullptr, OPEN_EXISTING, 0, nullptr)
                                                 : INVALID_HANDLE_VALUE);
            ASSERT_EQ(holder.valid(), c.held);
            int replaceCalls = 0;
            const FileReplacer refusing = [&](const std::wstring& temporary, const std::wstring&) {
                ++replaceCalls;
                EXPECT_EQ(GetFileAttributesW(temporary.c_str()) != INVALID_FILE_ATTRIBUTES, true)
                    << "the new file is written before it is put in place";
                SetLastError(ERROR_DISK_FULL);
                return false;
            };
            EXPECT_FALSE(c.refuseReplace ? writeConfigValue(path_, "pos", "-20,300", refusing)
                                         : writeConfigValue(path_, "pos", "-20,300"));
            EXPECT_EQ(replaceCalls, c.refuseReplace ? 1 : 0);
        }
        SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(contents(), c.contents);
        EXPECT_EQ(files(), std::vector<std::wstring>{L"config.ini"});
        EXPECT_EQ(traces_.size(), 1u);
        if (c.contents == kUsersFile) {
            EXPECT_EQ(posReadBack(), "2") << "the next start";
        }
    }
}

TEST_F(ConfigWriterTest, AMissingFileIsNotMadeAnew) {
    EXPECT_FALSE(writeConfigValue(path_, "pos", "1,2"));
    EXPECT_TRUE(files().empty());
    EXPECT_EQ(traces_.size(), 1u);
}

}  // namespace
}  // namespace deskclock
