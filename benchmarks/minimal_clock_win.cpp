// The least a Win32 program does to show a changing time text once a second: one window, a
// 1000 ms SetTimer, and on each timer message the local time drawn with DrawTextW. It is the
// yardstick for the CPU that clock.exe uses under Wine (tools/measure_ticks.py cpu); Escape
// or closing the window ends it. With the argument "keyed" the window is see-through as the
// clock is: a colour-keyed layered window (key 808080) with white text, so that the window
// system's cost of the changing see-through shape is in both figures; its time text is drawn
// in the clock's time font (32 pixels high), so the shape changes by as many pixels.
#include <windows.h>

#include <cstring>
#include <cwchar>

namespace {

wchar_t timeText[16] = L"";
bool keyed = false;
HFONT timeFont = nullptr;  // lives as long as the process
constexpr COLORREF kKey = RGB(128, 128, 128);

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
            HGDIOBJ oldFont = nullptr;
            if (keyed) {
                SetBkMode(dc, TRANSPARENT);
                SetTextColor(dc, RGB(255, 255, 255));
                oldFont = SelectObject(dc, timeFont);
            }
            DrawTextW(dc, timeText, -1, &client, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
            if (oldFont) SelectObject(dc, oldFont);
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

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    keyed = std::strcmp(commandLine, "keyed") == 0;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hbrBackground =
        keyed ? CreateSolidBrush(kKey) : reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"MinimalClock";
    RegisterClassW(&windowClass);
    const HWND window = CreateWindowExW(0, L"MinimalClock", L"minimal clock", WS_POPUP | WS_VISIBLE,
                                        20, 20, 292, 87, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    if (keyed) {
        timeFont = CreateFontW(-32, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                               DEFAULT_PITCH, L"\x5FAE\x8F6F\x96C5\x9ED1");  // 微软雅黑
        SetWindowLongPtrW(window, GWL_EXSTYLE,
                          GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_LAYERED);
        SetLayeredWindowAttributes(window, kKey, 0, LWA_COLORKEY);
    }
    readTime();
    SetTimer(window, 1, 1000, nullptr);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
