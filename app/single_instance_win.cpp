#include "app/single_instance_win.h"

#include "toolkit/trace.h"

namespace deskclock {

namespace {
// The window property that names the folder of a running clock; its value is the folder key.
constexpr wchar_t kFolderProperty[] = L"deskclock.folder";
constexpr DWORD kPollMs = 100;

BOOL CALLBACK closeIfSameFolder(HWND window, LPARAM key) {
    const auto value = reinterpret_cast<std::uintptr_t>(GetPropW(window, kFolderProperty));
    if (value != 0 && value == static_cast<std::uintptr_t>(key)) {
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    return TRUE;
}
}  // namespace

// FNV-1a over the folder in upper case: case does not tell folders apart on Windows.
std::uint64_t folderKey(std::wstring_view folder) {
    std::wstring upper(folder);
    if (!upper.empty()) CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    std::uint64_t hash = 14695981039346656037ull;
    for (const wchar_t c : upper) {
        hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ull;
    }
    return hash | 1;  // never 0, which GetPropW gives for a window without the property
}

// The named mutex is held by the clock of the folder for its whole run: a later start waits
// for it, which also settles two starts at the same moment. Asking by window alone would miss
// a clock still inside its start-up, before its window is marked; so the request to close is
// repeated while waiting. The mutex is released at the end of the run, or by the system when
// the process ends.
SingleInstance::SingleInstance(std::wstring_view folder, DWORD waitMs) : key_(folderKey(folder)) {
    // The key in 16 hex digits, by hand: swprintf would bring the C library's whole printf
    // (about 22 KB) into clock.exe for this one line.
    std::wstring name = L"Local\\deskclock.folder.";
    for (int shift = 60; shift >= 0; shift -= 4)
        name.push_back(L"0123456789abcdef"[(key_ >> shift) & 0xF]);
    mutex_ = CreateMutexW(nullptr, FALSE, name.c_str());
    if (!mutex_) {
        tk::traceFailure(L"deskclock: no folder mutex; a clock from this folder may run twice");
        return;
    }
    const DWORD started = GetTickCount();
    for (;;) {
        const DWORD result = WaitForSingleObject(mutex_, 0);
        if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) {
            owned_ = true;
            return;
        }
        closeRunningClocks();
        const DWORD waited = WaitForSingleObject(mutex_, kPollMs);
        if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
            owned_ = true;
            return;
        }
        if (GetTickCount() - started >= waitMs) {
            tk::trace(
                L"deskclock: the clock running from this folder did not end; starting beside it");
            return;
        }
    }
}

SingleInstance::~SingleInstance() {
    if (owned_) ReleaseMutex(mutex_);
    if (mutex_) CloseHandle(mutex_);
}

void SingleInstance::markWindow(HWND window) const {
    if (!SetPropW(window, kFolderProperty,
                  reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(key_)))) {
        tk::traceFailure(
            L"deskclock: could not mark the clock window; a later start will not replace it");
    }
}

void SingleInstance::closeRunningClocks() const {
    EnumWindows(closeIfSameFolder, static_cast<LPARAM>(key_));
}

}  // namespace deskclock
