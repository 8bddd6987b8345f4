// The settings read from real files through the system, under Windows or Wine. Tests that
// need loadSettings to look beside an executable in a chosen folder copy settings_probe.exe
// there and run it.
#include "settings/settings_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "tests/support/win_harness.h"

namespace deskclock {
namespace {

// The GBK folder and file names below only mean anything under code page 936.
constexpr UINT kChineseCodePage = 936;
constexpr const char* kNeedsChineseCodePage =
    "the system's ANSI code page must be 936 (tests/e2e/session.py sets it up under Wine)";

std::string toAnsi(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), ansi.data(), size,
                        nullptr, nullptr);
    return ansi;
}

// The "\\?\" form lifts the 260-character limit from the file functions.
std::wstring extendedPath(const std::wstring& path) { return L"\\\\?\\" + path; }

std::wstring ownExecutablePath() {
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path;
}

std::wstring folderOf(const std::wstring& path) { return path.substr(0, path.rfind(L'\\')); }

void removeTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW(extendedPath(folder + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L"\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTree(path);
            } else {
                DeleteFileW(extendedPath(path).c_str());
            }
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    RemoveDirectoryW(extendedPath(folder).c_str());
}

// A fresh folder in the user's temporary folder, removed with everything in it afterwards.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::wstring temp(MAX_PATH + 1, L'\0');
        temp.resize(GetTempPathW(static_cast<DWORD>(temp.size()), temp.data()));
        static int counter = 0;
        root_ = temp + L"deskclock-settings-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++counter);
        ASSERT_TRUE(CreateDirectoryW(root_.c_str(), nullptr)) << GetLastError();
    }
    void TearDown() override { removeTree(root_); }

    // Creates `relative` (backslash-separated) below the root, folder by folder.
    std::wstring makeFolder(const std::wstring& relative) {
        std::wstring path = root_;
        std::size_t start = 0;
        while (start < relative.size()) {
            std::size_t end = relative.find(L'\\', start);
            if (end == std::wstring::npos) end = relative.size();
            path += L"\\" + relative.substr(start, end - start);
            const BOOL made = CreateDirectoryW(extendedPath(path).c_str(), nullptr);
            EXPECT_TRUE(made || GetLastError() == ERROR_ALREADY_EXISTS) << GetLastError();
            start = end + 1;
        }
        return path;
    }

    static void writeFile(const std::wstring& path, std::string_view bytes) {
        const HANDLE file = CreateFileW(extendedPath(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        ASSERT_EQ(written, bytes.size());
    }

    // The config.ini path in a new folder, with `contents` in it, or no file when absent. A new
    // folder each time, so that the system never serves a file it has cached.
    std::string configFile(std::optional<std::string_view> contents) {
        const std::wstring folder = makeFolder(L"case" + std::to_wstring(++cases_));
        if (contents) writeFile(folder + L"\\config.ini", *contents);
        return toAnsi(folder) + "\\config.ini";
    }

    std::wstring root_;

private:
    int cases_ = 0;
};

using ReadConfigValueTest = TempFolderTest;

TEST_F(ReadConfigValueTest, MissingFileSectionOrKeyGivesTheDefault) {
    const std::optional<std::string_view> files[] = {
        std::nullopt,
        "[other]\r\npos=1\r\nTime_color=FF0000\r\n",
        "[config]\r\nweek_color=FF0000\r\n",
    };
    for (const auto& contents : files) {
        SCOPED_TRACE(contents.value_or("(no file)"));
        const std::string path = configFile(contents);
        EXPECT_EQ(readConfigValue(path, "config", "pos", {}), "");
        EXPECT_EQ(readConfigValue(path, "config", "Time_color", "FFFFFF"), "FFFFFF");
    }
}

TEST_F(ReadConfigValueTest, GivesTheValueAsWritten) {
    struct Case {
        std::string_view contents;
        std::string_view key;
        std::string_view expected;
    };
    const Case cases[] = {
        {"[config]\r\npos=1\r\n", "pos", "1"},
        {"[config]\r\npos=2\r\n", "pos", "2"},
        {"[config]\r\npos=01\r\n", "pos", "01"},
        {"[config]\r\nTime_color=ff8000\r\nweek_color=00FF00\r\n", "week_color", "00FF00"},
        {"[config]\nTime_color=ff8000\nweek_color=00FF00\n", "week_color", "00FF00"},
        {"[config]\nTime_color=ff8000\nweek_color=00FF00", "Time_color", "ff8000"},
        // Present with nothing after "=": the empty text, not the default.
        {"[config]\r\nTime_color=\r\n", "Time_color", ""},
        {"[config]\nTime_color=\n", "Time_color", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents);
        EXPECT_EQ(readConfigValue(configFile(c.contents), "config", c.key, "FFFFFF"), c.expected);
    }
}

TEST_F(ReadConfigValueTest, CutsALongValueTo10239Bytes) {
    std::string value;
    for (int i = 0; value.size() < 12000; ++i) value += std::to_string(i) + ",";
    const std::string path = configFile("[config]\r\nTime_color=" + value + "\r\n");
    EXPECT_EQ(readConfigValue(path, "config", "Time_color", "FFFFFF"), value.substr(0, 10239));
}

TEST(ProgramDirectoryTest, IsTheFolderOfTheRunningExecutable) {
    EXPECT_EQ(programFolder(), folderOf(ownExecutablePath()));
    EXPECT_EQ(programDirectory(), toAnsi(folderOf(ownExecutablePath())));
}

// What settings_probe printed, by name.
using ProfilePathTest = TempFolderTest;

// config.ini in a folder 260 characters deep or more, which the profile functions do not take
// by its full path: the path given reaches the file, for reading where it exists and for
// writing where it does not yet.
TEST_F(ProfilePathTest, ReachesConfigIniPast260Characters) {
    const std::wstring folder =
        makeFolder(std::wstring(120, L'a') + L"\\" + std::wstring(120, L'b'));
    ASSERT_GE(folder.size() + std::wstring_view(L"\\config.ini").size(), 260u);
    const std::wstring file = folder + L"\\config.ini";

    const Text forWriting = profilePathNaming(folder, "config.ini");
    ASSERT_FALSE(forWriting.empty());
    EXPECT_LT(forWriting.size(), 260u);
    ASSERT_TRUE(WritePrivateProfileStringA("config", "pos", "2", forWriting.c_str()))
        << GetLastError();
    EXPECT_NE(GetFileAttributesW(extendedPath(file).c_str()), INVALID_FILE_ATTRIBUTES)
        << "written elsewhere than in the folder";

    const Text forReading = profilePathNaming(folder, "config.ini");
    ASSERT_FALSE(forReading.empty());
    EXPECT_LT(forReading.size(), 260u);
    EXPECT_EQ(readConfigValue(forReading, "config", "pos", {}), "2");
}

using ProbeOutput = std::map<std::string, std::string>;

class LoadSettingsTest : public TempFolderTest {
protected:
    // Copies the probe into `folder` as `name`, runs it there and returns what it printed.
    static ProbeOutput runProbe(const std::wstring& folder,
                                const std::wstring& name = L"settings_probe.exe") {
        const std::wstring source = folderOf(ownExecutablePath()) + L"\\settings_probe.exe";
        const std::wstring target = folder + L"\\" + name;
        EXPECT_TRUE(CopyFileW(extendedPath(source).c_str(), extendedPath(target).c_str(), FALSE))
            << GetLastError();

        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE readEnd = nullptr;
        HANDLE writeEnd = nullptr;
        EXPECT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 0));
        SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = writeEnd;
        startup.hStdError = writeEnd;
        std::wstring commandLine = L"\"" + target + L"\"";
        PROCESS_INFORMATION process{};
        // Started from the test's own working folder: the probe must look beside itself.
        const BOOL started = tk::testing::createProcessRetryingStartUp([&] {
            return CreateProcessW(target.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                  nullptr, nullptr, &startup, &process);
        });
        const DWORD startError = GetLastError();
        CloseHandle(writeEnd);
        std::string output;
        if (started) {
            char chunk[4096];
            DWORD got = 0;
            while (ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got > 0) {
                output.append(chunk, got);
            }
            EXPECT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
            DWORD exitCode = 1;
            GetExitCodeProcess(process.hProcess, &exitCode);
            EXPECT_EQ(exitCode, 0u);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
        CloseHandle(readEnd);
        EXPECT_TRUE(started) << "CreateProcessW failed: " << startError;

        ProbeOutput values;
        std::size_t start = 0;
        while (start < output.size()) {
            std::size_t end = output.find('\n', start);
            if (end == std::string::npos) end = output.size();
            const std::string line = output.substr(start, end - start);
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos)
                values[line.substr(0, equals)] = line.substr(equals + 1);
            start = end + 1;
        }
        return values;
    }

    static constexpr std::string_view kAllKeys =
        "[config]\r\npos=2\r\nTime_color=FF0000\r\nweek_color=#00FF00\r\n"
        "year_color=0000ff\r\nlunar_color=\r\n";

    static void expectAllKeysRead(const ProbeOutput& output) {
        EXPECT_EQ(output.at("pos"), "2");
        EXPECT_EQ(output.at("timeColor"), "000000FF");
        EXPECT_EQ(output.at("weekColor"), "0000FF00");
        EXPECT_EQ(output.at("yearColor"), "00FF0000");
        EXPECT_EQ(output.at("lunarColor"), "00000000");
    }
};

TEST_F(LoadSettingsTest, ReadsConfigIniBesideTheExecutable) {
    const std::wstring folder = makeFolder(L"clock");
    writeFile(folder + L"\\config.ini", kAllKeys);
    // A decoy one folder up catches a directory cut at the wrong backslash.
    writeFile(root_ + L"\\config.ini", "[config]\r\npos=1\r\n");
    const ProbeOutput output = runProbe(folder);
    EXPECT_EQ(output.at("configPath"), toAnsi(folder) + "\\config.ini");
    expectAllKeysRead(output);
}

// The face's own keys: a value in range is taken; a bad one leaves the default.
TEST_F(LoadSettingsTest, ReadsScaleFontAndRememberWithTheirDefaults) {
    struct Case {
        std::string_view contents;
        const char* scale;
        const char* font;
        const char* remember;
    };
    const Case cases[] = {
        {"[config]\r\nscale=150\r\nfont=DejaVu Sans\r\nremember=1\r\n", "150", "DejaVu Sans", "1"},
        {"[config]\r\nscale=401\r\nfont=\r\nremember=yes\r\n", "100", "", "0"},
        {"[config]\r\nscale=1.5\r\nremember=0\r\n", "100", "", "0"},
        {"[config]\r\npos=2\r\n", "100", "", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.contents));
        const std::wstring folder = makeFolder(L"clock");
        writeFile(folder + L"\\config.ini", c.contents);
        const ProbeOutput output = runProbe(folder);
        EXPECT_EQ(output.at("scale"), c.scale);
        EXPECT_EQ(output.at("font"), c.font);
        EXPECT_EQ(output.at("remember"), c.remember);
    }
}

TEST_F(LoadSettingsTest, NoFileGivesCentredPlaceAndWhiteTexts) {
    const std::wstring folder = makeFolder(L"clock");
    const ProbeOutput output = runProbe(folder);
    EXPECT_EQ(output.at("configPath"), toAnsi(folder) + "\\config.ini");
    EXPECT_EQ(output.at("pos"), "");
    for (const char* color : {"timeColor", "weekColor", "yearColor", "lunarColor"}) {
        EXPECT_EQ(output.at(color), "00FFFFFF") << color;
    }
}

// Folder names that the system's ANSI code page can hold, each with a byte that could fool a
// split by another code page's rule: 0x5C trail bytes in 936 and 932 (U+4E57 is 81 5C in
// GBK, U+30BD is 83 5C in Shift-JIS), and in 1252 and 932 bytes that lead a character in GBK
// ("é\\" read by GBK's rule is one character). A decoy config.ini one folder up catches a
// directory cut at the wrong backslash. The executable's own name has a 0x5C trail byte
// where the code page has one, since only a 0x5C after the last real backslash misleads.
struct NonAsciiFolder {
    UINT codePage;
    const wchar_t* folder;
    const wchar_t* executable;
};
constexpr NonAsciiFolder kNonAsciiFolders[] = {
    {936, L"\u65F6\u949F\u4E57", L"\u4E57clock.exe"},
    {1252, L"Caf\u00E9", L"clock.exe"},
    {1252, L"\u00C0\u00FF", L"\u00E9.exe"},
    {932, L"\uFF71\uFF72", L"clock.exe"},
    {932, L"\u30BD", L"\u30BDclock.exe"},
};

TEST_F(LoadSettingsTest, FindsConfigIniInAFolderNamedInTheSystemsCodePage) {
    const UINT codePage = GetACP();
    int tried = 0;
    for (const NonAsciiFolder& row : kNonAsciiFolders) {
        if (row.codePage != codePage) continue;
        SCOPED_TRACE(toAnsi(row.folder));
        const std::wstring parent = makeFolder(L"parent" + std::to_wstring(++tried));
        const std::wstring folder =
            makeFolder(parent.substr(root_.size() + 1) + L"\\" + row.folder);
        writeFile(parent + L"\\config.ini", "[config]\r\npos=1\r\nTime_color=123456\r\n");
        writeFile(folder + L"\\config.ini", kAllKeys);
        const ProbeOutput output = runProbe(folder, row.executable);
        EXPECT_EQ(output.at("configPath"), toAnsi(folder) + "\\config.ini");
        expectAllKeysRead(output);
    }
    // The test command runs these tests under code pages 936 and 1252 (tools/run-tests.sh).
    if (tried == 0) GTEST_SKIP() << "no folder names for code page " << codePage;
}

// A folder whose name the ANSI code page cannot hold ("Ĉ" is in neither 936 nor 1252) beside
// one with its best-fit spelling ("Café"): the clock reads its own config.ini, through a name
// that the code page holds, and never the neighbour's.
TEST_F(LoadSettingsTest, AFolderOutsideTheCodePageNeverReadsItsBestFitNeighbour) {
    const std::wstring own = makeFolder(L"\u0108af\u00E9");
    const std::wstring neighbour = makeFolder(L"Caf\u00E9");
    writeFile(neighbour + L"\\config.ini", "[config]\r\npos=1\r\nTime_color=123456\r\n");
    writeFile(own + L"\\config.ini", kAllKeys);
    const ProbeOutput output = runProbe(own);
    EXPECT_NE(output.at("configPath"), toAnsi(neighbour) + "\\config.ini");
    expectAllKeysRead(output);
}

// More than 260 bytes in code page 936 but fewer than 260 characters, so that the system's
// file functions take the path while a 260-byte buffer does not. The double-byte character at
// bytes 260-261 makes the ANSI conversion stop before it, at 259 bytes, without any error.
// (Past 260 characters the system itself gives up: Wine can neither start a program there nor
// open a settings file there.)
TEST_F(LoadSettingsTest, ReadsSettingsFromAPathLongerThan260Bytes) {
    // In a single-byte code page a path's bytes are its characters: no such path exists (the
    // test command's code page 1252 run leaves this test out).
    if (GetACP() != kChineseCodePage) GTEST_SKIP() << kNeedsChineseCodePage;
    // Folders of 60 characters each, as a Linux file name holds at most 255 bytes of UTF-8;
    // one ASCII byte in front, or none, puts a lead byte at byte 260.
    const std::wstring name(60, L'\u4E57');
    for (const std::wstring& padding : {std::wstring(), std::wstring(L"a")}) {
        const std::wstring relative = padding + name + L"\\" + name + L"\\" + name;
        const std::string executable = toAnsi(root_ + L"\\" + relative) + "\\settings_probe.exe";
        ASSERT_GT(executable.size(), 261u);
        if (executable[259] != '\x81') continue;

        const std::wstring folder = makeFolder(relative);
        writeFile(folder + L"\\config.ini", kAllKeys);
        const ProbeOutput output = runProbe(folder);
        EXPECT_EQ(output.at("configPath"), toAnsi(folder) + "\\config.ini");
        expectAllKeysRead(output);
        return;
    }
    FAIL() << "no lead byte at byte 260";
}

}  // namespace
}  // namespace deskclock
