// One clock per folder. A clock started from a folder in which one already runs (the same
// config.ini) takes its place: its window opens first, then the running clock is asked to
// close and ends with exit code 0; one that does not answer (hung, or stopped) is ended, and
// where it may not be (another user's, or elevated) the new start yields to it. Clocks from
// different folders run side by side.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace deskclock {

// GetFileInformationByHandleEx (Windows Vista on), as looked up at run time; its class
// FileIdInfo, the 128-bit file id, comes with Windows 8.
using FileInformationQuery = BOOL(WINAPI*)(HANDLE file, int infoClass, void* info, DWORD size);
// The system's, or null where it has none.
FileInformationQuery systemFileInformationQuery();

// A key for a folder: the same for every path that leads to it (any case, "." and "..",
// forward slashes, "\\?\", its short name, a drive letter mapped to it, a symbolic link to
// it), different for different folders. It is made from what a handle to the folder names:
// its volume's serial number and its file id. The 128-bit id (FileIdInfo, through `query`)
// where the file system gives one that does not fit in 64 bits (ReFS, some network shares,
// whose 64-bit index need not be unique), else the 64-bit index, as clocks of earlier builds
// have it. A folder that cannot be opened is keyed by its full path in upper case (traced).
std::uint64_t folderKey(std::wstring_view folder,
                        FileInformationQuery query = systemFileInformationQuery());

class SingleInstance {
public:
    // Also takes the stamp of this start, by a clock that never goes back.
    explicit SingleInstance(std::wstring_view folder);

    // Marks `window` as a clock of this folder started now, before it is first shown, and
    // replaces (as takeOver) the older clocks of the folder but the newest one on the screen,
    // which takeOver replaces once this one is shown. False (traced) if a clock of the folder
    // started after this one already runs, or one of those older ones cannot be replaced:
    // then this one goes without ever being shown, so that many starts at once do not stack
    // their clocks.
    bool claim(HWND window) const;

    // Makes `window` the clock of this folder, once it is on the screen. Marks it with the folder
    // and the stamp of this start, then finds the other clocks of the folder by their mark and
    // their process (an executable from this very folder), asks those started before this one (by
    // their stamps; one without a stamp is older) to close and waits for them; one whose window is
    // still there after a short bound is ended. False if a clock of the folder started after this
    // one (two stamped alike leave the one of the higher process id), also one that comes
    // while this one waits, or if one that does not close may not be ended (another user's,
    // or elevated): then this one is the one to go.
    bool takeOver(HWND window) const;

    std::uint64_t key() const { return key_; }

    // Takes the marks off `window`, as it is being destroyed: the system keeps a window's
    // properties until they are removed, and a window that is going is no clock to replace.
    static void unmark(HWND window);

    struct RunningClock;

private:
    void mark(HWND window) const;
    // The other clocks of the folder, all started before this one; false (traced) if one
    // started after it.
    bool olderClocks(std::vector<RunningClock>& older) const;
    // Asks `older` (but those spared) to close and waits for them, ending one that does not
    // answer. False (traced) if this one is to go instead.
    bool replace(std::vector<RunningClock>& older) const;

    std::uint64_t key_;
    std::uint64_t started_;
};

}  // namespace deskclock
