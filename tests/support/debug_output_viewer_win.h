// A debug-output viewer for tests: what DebugView and its kind see of OutputDebugString.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace deskclock::testing {

// What a debug-output viewer sees without a debugger: OutputDebugString hands its text to
// whoever has made the shared "DBWIN_BUFFER" section and its two events (the process id,
// then the text in the ANSI code page), and waits for the buffer to be taken.
class DebugOutputViewer {
public:
    DebugOutputViewer()
        : bufferReady_(CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_BUFFER_READY")),
          dataReady_(CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_DATA_READY")),
          section_(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSize,
                                      L"DBWIN_BUFFER")),
          view_(section_ ? MapViewOfFile(section_, FILE_MAP_READ, 0, 0, kSize) : nullptr) {}
    DebugOutputViewer(const DebugOutputViewer&) = delete;
    DebugOutputViewer& operator=(const DebugOutputViewer&) = delete;
    ~DebugOutputViewer() {
        if (view_) UnmapViewOfFile(view_);
        for (const HANDLE handle : {section_, dataReady_, bufferReady_}) {
            if (handle) CloseHandle(handle);
        }
    }

    bool ready() const { return bufferReady_ && dataReady_ && view_; }

    // The text of the one debug output `write` makes. OutputDebugString waits for the
    // buffer to be free, writes and signals the data, all before it returns, so the viewer
    // can free the buffer before and read it after on the same thread.
    std::optional<std::string> capture(const std::function<void()>& write) {
        SetEvent(bufferReady_);
        write();
        if (WaitForSingleObject(dataReady_, 2000) != WAIT_OBJECT_0) return std::nullopt;
        return std::string(static_cast<const char*>(view_) + sizeof(DWORD));
    }

private:
    static constexpr DWORD kSize = 4096;
    HANDLE bufferReady_;
    HANDLE dataReady_;
    HANDLE section_;
    void* view_;
};

}  // namespace deskclock::testing
