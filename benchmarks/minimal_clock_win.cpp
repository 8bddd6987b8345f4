// The least a Win32 program does to show a changing time text once a second: one window, a
// 1000 ms SetTimer, and on each timer message the local time drawn with DrawTextW. It is the
// yardstick for the CPU that clock.exe uses under Wine (tools/measure_ticks.py cpu); Escape
// or closing the window ends it.
#include <windows.h>

#include <cwchar>

namespace {

wchar_t timeText[16] = L"";

void readTime() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    std::swprintf(timeText, 16, L"%u:%02u:%02u", now.wHour, now.wMinute, now.wSecond);
}

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_TIMER:
            readTime();
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            const HDC dc = BeginPaint(window, &paint);
            RECT client{};
            GetClientRect(window, &client);
            DrawTextW(dc, timeText, -1, &client, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"MinimalClock";
    RegisterClassW(&windowClass);
    const HWND window = CreateWindowExW(0, L"MinimalClock", L"minimal clock", WS_POPUP | WS_VISIBLE,
                                        20, 20, 292, 87, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    readTime();
    SetTimer(window, 1, 1000, nullptr);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
