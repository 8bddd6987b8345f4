#include "app/single_instance_win.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/handles.h"
#include "toolkit/trace.h"

namespace deskclock {

// A running clock of the folder: its marked window and its process, opened only to wait on
// it, or not at all where its owner does not let this start open it.
struct SingleInstance::RunningClock {
    HWND window;
    DWORD processId;
    tk::KernelHandle process;
    std::uint64_t started;  // 0: a clock of an earlier build, which kept no stamp
    bool spared = false;    // left for takeOver: the newest one on the screen
    bool asked = false;     // its close request was posted
};
using RunningClock = SingleInstance::RunningClock;

namespace {
// The window property that names the folder of a running clock; its value is the folder key.
constexpr wchar_t kFolderProperty[] = L"deskclock.folder";
// The window property that holds when a running clock started, as startStamp() gives it.
constexpr wchar_t kStartedProperty[] = L"deskclock.started";
static_assert(sizeof(HANDLE) >= sizeof(std::uint64_t), "a window property holds the stamp");
// How long a running clock of the folder has to end after it was asked to close. A live clock
// waits only in its message loop, so it handles WM_CLOSE at once and ends within milliseconds
// (under Wine on a loaded machine it had ended at most 0.16 s after the second start began,
// start-up of the new clock included: tools/measure_second_start.py); a drag in progress does
// not delay it, since the system's move loop dispatches the request too. One
// that still has its window after a second is hung or stopped: it would never end by itself,
// and the user would see two clocks, so it is ended. Short enough that the old clock stays
// only a moment over the new one, which is already on the screen by then.
constexpr DWORD kAnswerMs = 1000;

std::uint64_t fnv1a(const void* data, std::size_t size) {
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
    }
    return hash | 1;  // never 0, which GetPropW gives for a window without the property
}

// Case does not tell folders apart on Windows; "." and ".." go with the full path.
std::uint64_t spellingKey(std::wstring_view folder) {
    const std::wstring given(folder);
    std::wstring full(MAX_PATH, L'\0');
    DWORD length =
        GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length =
            GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    full.resize(length < full.size() ? length : 0);
    if (full.empty()) full = given;
    if (!full.empty()) CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
    return fnv1a(full.data(), full.size() * sizeof(wchar_t));
}

std::uint64_t markOf(HWND window) {
    return reinterpret_cast<std::uintptr_t>(GetPropW(window, kFolderProperty));
}

// When this start happened, by the performance counter: one for the whole system, from boot
// on, never set and never going back. Process creation times are wall-clock stamps: after
// the system time was set back (a clock that ran fast corrected, a virtual machine resumed)
// a new start would count as the older one and leave the running clock. Never 0, which
// GetPropW gives for a window without the mark.
std::uint64_t startStamp() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);  // cannot fail from Windows XP on
    return now.QuadPart > 0 ? static_cast<std::uint64_t>(now.QuadPart) : 1;
}

std::uint64_t startedOf(HWND window) {
    return reinterpret_cast<std::uintptr_t>(GetPropW(window, kStartedProperty));
}

// The folder of the executable that a process runs; empty if it cannot be read.
std::wstring imageFolder(HANDLE process) {
    std::wstring path(32768, L'\0');
    DWORD length = static_cast<DWORD>(path.size());
    if (!QueryFullProcessImageNameW(process, 0, path.data(), &length)) return {};
    path.resize(length);
    const std::size_t backslash = path.rfind(L'\\');
    return backslash == std::wstring::npos ? std::wstring{} : path.substr(0, backslash);
}

// Whether a clock stamped `started` in process `processId` started after this one, stamped
// `mine`. Two stamped alike (a counter's tick apart at most) are ordered by their process ids,
// so that each of the two comes to the same answer.
bool startedAfter(std::uint64_t started, DWORD processId, std::uint64_t mine) {
    return started > mine || (started == mine && processId > GetCurrentProcessId());
}

BOOL CALLBACK collectMarked(HWND window, LPARAM found) {
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    return TRUE;
}

// The other clocks of the folder with `key`: top-level windows with its mark whose process
// runs an executable from that folder. A window of another program that carries the mark is
// passed over: it is not closed, not waited for and never ended. The process is opened with
// the least rights that tell (waiting on it and reading its image's name), which Windows
// grants across elevation; the right to end it is asked for only when it has to be ended.
// A process that not even these are granted for (another user's) cannot be told from a
// clock of the folder; the mark says it is one, and it is taken for one.
// With `newerThan` (a stamp, never 0), only those started after it, which are rare: the
// others are not opened.
std::vector<RunningClock> runningClocks(std::uint64_t key, std::uint64_t newerThan = 0) {
    std::vector<HWND> windows;
    EnumWindows(collectMarked, reinterpret_cast<LPARAM>(&windows));
    std::vector<RunningClock> clocks;
    for (const HWND window : windows) {
        if (markOf(window) != key) continue;
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        if (processId == 0 || processId == GetCurrentProcessId()) continue;
        if (newerThan != 0 && !startedAfter(startedOf(window), processId, newerThan)) continue;
        tk::KernelHandle process(
            OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
        if (!process.valid()) {
            tk::traceFailure(
                L"deskclock: a marked clock's process cannot be opened; taken for one");
        } else if (const std::wstring folder = imageFolder(process.get());
                   folder.empty() || folderKey(folder) != key) {
            tk::trace(
                L"deskclock: a window marked as this folder's clock belongs to another "
                L"program; left alone");
            continue;
        }
        clocks.push_back(RunningClock{window, processId, std::move(process), startedOf(window)});
    }
    return clocks;
}

enum class Waited { ended, stays, superseded };

// Waits up to `ms` for the clock's process to end, or, where it could not be opened, for its
// marked window to go. Looks every few milliseconds whether a clock of the folder started
// after this one (`started`) has come meanwhile: then this one goes at once (superseded)
// rather than stay on the screen beside it until the wait is over.
Waited waitForEnd(const RunningClock& clock, std::uint64_t key, std::uint64_t started, DWORD ms) {
    constexpr DWORD kLookMs = 10;
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD waited = GetTickCount() - start;
        const DWORD slice = waited < ms ? std::min(kLookMs, ms - waited) : 0;
        if (clock.process.valid()) {
            if (WaitForSingleObject(clock.process.get(), slice) == WAIT_OBJECT_0) {
                return Waited::ended;
            }
        } else {
            if (!IsWindow(clock.window) || markOf(clock.window) != key) return Waited::ended;
            Sleep(slice);
        }
        if (!runningClocks(key, started).empty()) return Waited::superseded;
        if (slice == 0) return Waited::stays;
    }
}

// Ends a clock that did not answer; false (traced) if this start is not allowed to.
bool end(const RunningClock& clock) {
    const tk::KernelHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, clock.processId));
    if (!process.valid() || !TerminateProcess(process.get(), 1)) {
        tk::traceFailure(L"deskclock: could not end the clock that does not answer");
        return false;
    }
    return true;
}
}  // namespace

FileInformationQuery systemFileInformationQuery() {
    static const FileInformationQuery query =
        reinterpret_cast<FileInformationQuery>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetFileInformationByHandleEx")));
    return query;
}

std::uint64_t folderKey(std::wstring_view folder, FileInformationQuery query) {
    std::wstring path(folder);
    // "C:" alone names the current folder of drive C; the program in the root means "C:\".
    if (!path.empty() && path.back() == L':') path += L'\\';
    // No access asked for: the handle only names the folder. FILE_FLAG_BACKUP_SEMANTICS is
    // what opens a folder at all; links and mapped drives are followed to the folder itself.
    const tk::KernelHandle handle(
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    // FILE_ID_INFO, spelled out so the build does not depend on WINVER.
    struct {
        ULONGLONG volumeSerialNumber;
        unsigned char fileId[16];  // little-endian: the 64-bit index is the low half
    } wide{};
    constexpr int kFileIdInfo = 18;
    if (handle.valid() && query && query(handle.get(), kFileIdInfo, &wide, sizeof wide)) {
        std::uint64_t high = 0;
        std::memcpy(&high, wide.fileId + 8, sizeof high);
        if (high != 0) return fnv1a(&wide, sizeof wide);
    }
    // Before Windows 8, on Vista's kernel32 without the call, and for ids that fit in 64 bits.
    BY_HANDLE_FILE_INFORMATION info{};
    if (handle.valid() && GetFileInformationByHandle(handle.get(), &info)) {
        const DWORD identity[] = {info.dwVolumeSerialNumber, info.nFileIndexHigh,
                                  info.nFileIndexLow};
        return fnv1a(identity, sizeof identity);
    }
    tk::traceFailure(
        L"deskclock: the folder cannot be opened; its clocks are told apart by "
        L"the spelling of its path");
    return spellingKey(folder);
}

SingleInstance::SingleInstance(std::wstring_view folder)
    : key_(folderKey(folder)), started_(startStamp()) {}

void SingleInstance::mark(HWND window) const {
    // The stamp first: a window with the folder's mark always has it.
    if (!SetPropW(window, kStartedProperty,
                  reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(started_))) ||
        !SetPropW(window, kFolderProperty,
                  reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(key_)))) {
        tk::traceFailure(
            L"deskclock: could not mark the clock window; a later start will not replace it");
    }
}

void SingleInstance::unmark(HWND window) {
    RemovePropW(window, kFolderProperty);  // the mark first: a marked window has its stamp
    RemovePropW(window, kStartedProperty);
}

// Two clocks on the screen are one too many only for a moment: the one leaving and the one
// staying. With many starts at once, each would show itself before it closed the clocks
// before it, and several would stand stacked while they close one another; so before its
// first show a clock closes all the older ones but the newest one on the screen, which it
// replaces once it is shown itself (takeOver). That one stays visible meanwhile, so the user
// is never without a clock.
bool SingleInstance::claim(HWND window) const {
    mark(window);
    std::vector<RunningClock> older;
    if (!olderClocks(older)) return false;
    RunningClock* newestShown = nullptr;
    for (RunningClock& clock : older) {
        if (IsWindowVisible(clock.window) &&
            (!newestShown || clock.started > newestShown->started)) {
            newestShown = &clock;
        }
    }
    if (newestShown) newestShown->spared = true;
    return replace(older);
}

bool SingleInstance::takeOver(HWND window) const {
    if (markOf(window) != key_) mark(window);
    std::vector<RunningClock> older;
    return olderClocks(older) && replace(older);
}

bool SingleInstance::olderClocks(std::vector<RunningClock>& older) const {
    older = runningClocks(key_);
    for (const RunningClock& clock : older) {
        // Started after this one (many starts at once, this one slower to get here): that one
        // stays, whether or not it has seen this one yet.
        if (startedAfter(clock.started, clock.processId, started_)) {
            tk::trace(L"deskclock: a clock of this folder started after this one; this one closes");
            return false;
        }
    }
    return true;
}

bool SingleInstance::replace(std::vector<RunningClock>& older) const {
    // A clock that cannot be asked (another user's, an elevated one: the system drops the
    // request) is not waited for.
    for (RunningClock& clock : older) {
        if (clock.spared) continue;
        clock.asked = PostMessageW(clock.window, WM_CLOSE, 0, 0) != FALSE;
        if (!clock.asked) tk::traceFailure(L"deskclock: could not ask the running clock to close");
    }
    const DWORD start = GetTickCount();
    for (const RunningClock& clock : older) {
        if (clock.spared) continue;
        const DWORD spent = GetTickCount() - start;
        const DWORD left = clock.asked && spent < kAnswerMs ? kAnswerMs - spent : 0;
        const Waited waited = waitForEnd(clock, key_, started_, left);
        if (waited == Waited::ended) continue;
        if (waited == Waited::superseded) {
            tk::trace(L"deskclock: a clock of this folder started after this one; this one closes");
            return false;
        }
        if (!IsWindow(clock.window) || markOf(clock.window) != key_) {
            // It closed its window and is on its way out.
            tk::trace(L"deskclock: the replaced clock closed but has not ended yet");
            continue;
        }
        tk::trace(L"deskclock: a clock of this folder did not close when asked; ending it");
        if (!end(clock)) {
            // Two clocks would stand on the desktop: the one that cannot be replaced stays.
            tk::trace(L"deskclock: this start yields to that clock");
            return false;
        }
    }
    return true;
}

}  // namespace deskclock
