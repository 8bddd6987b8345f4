// One clock per folder. A clock started from a folder in which one already runs (the same
// config.ini) takes its place: the running clock is asked to close, ends with exit code 0, and
// the new one starts with config.ini read afresh. Clocks from different folders run side by
// side.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace deskclock {

// A key for a folder: the same for every spelling that names the same folder in letters of
// either case (Windows file names ignore case), different for different folders.
std::uint64_t folderKey(std::wstring_view folder);

class SingleInstance {
public:
    // Closes any clock running from `folder` and waits, up to `waitMs`, until it has ended.
    // If it does not end in time (hung), this clock starts beside it; that is traced.
    explicit SingleInstance(std::wstring_view folder, DWORD waitMs = 10000);
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    ~SingleInstance();

    // Marks `window` as the clock of this folder, for later starts to find and close.
    void markWindow(HWND window) const;

private:
    void closeRunningClocks() const;

    std::uint64_t key_;
    HANDLE mutex_ = nullptr;
    bool owned_ = false;
};

}  // namespace deskclock
