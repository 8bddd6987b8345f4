// A stand-in for the desktop shell, which Wine does not have: a top-level "Progman" window
// holding a "SHELLDLL_DefView" icon view, as the shell lays out its desktop. Like the shell,
// it broadcasts "TaskbarCreated" once its windows exist. Runs until it is killed or gets
// WM_CLOSE. With the argument "workerw" the icon view sits in a visible "WorkerW" instead.
#include <windows.h>

#include <cstring>

namespace {

LRESULT CALLBACK shellProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY && GetParent(window) == nullptr) PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

void registerShellClass(const wchar_t* name) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = shellProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = name;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_DESKTOP + 1);
    RegisterClassW(&windowClass);
}

}  // namespace

int main(int argc, char** argv) {
    const bool inWorker = argc > 1 && std::strcmp(argv[1], "workerw") == 0;
    registerShellClass(L"Progman");
    registerShellClass(L"WorkerW");
    registerShellClass(L"SHELLDLL_DefView");
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // Small and in a corner, so that it does not cover what the tests look at.
    const HWND progman = CreateWindowExW(WS_EX_TOOLWINDOW, L"Progman", L"Program Manager",
                                         WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr,
                                         instance, nullptr);
    HWND holder = progman;
    if (inWorker) {
        holder = CreateWindowExW(WS_EX_TOOLWINDOW, L"WorkerW", L"", WS_POPUP | WS_VISIBLE, 0, 40,
                                 40, 40, nullptr, nullptr, instance, nullptr);
    }
    CreateWindowExW(0, L"SHELLDLL_DefView", L"", WS_CHILD | WS_VISIBLE, 0, 0, 40, 40, holder,
                    nullptr, instance, nullptr);
    SetWindowPos(progman, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    PostMessageW(HWND_BROADCAST, taskbarCreated, 0, 0);

    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
