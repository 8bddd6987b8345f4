#include "clockface/desktop_win.h"

#include "clockface/placement.h"

namespace deskclock {

namespace {
Size primaryScreenSize() { return Size{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }
}  // namespace

void applyPlacement(tk::Form& form, std::string_view pos, int dpi) {
    RECT r{};
    GetWindowRect(form.handle(), &r);
    const Size screen = primaryScreenSize();
    const Size window{form.width(), form.height()};
    const Point start{r.left, r.top};
    const Point place = placementFor(pos, start, screen, window, dpi);
    if (place.y != start.y) form.setTop(place.y);
    if (place.x != start.x) form.setLeft(place.x);
}

Point configuredPlace(std::string_view pos, Size window, int dpi) {
    const Size screen = primaryScreenSize();
    return placementFor(pos, centredStartPlace(screen, window), screen, window, dpi);
}

// The shell's desktop is a top-level "Progman" window whose child "SHELLDLL_DefView" is the
// icon view. When wallpaper animation or a slideshow is on, the shell moves the icon view into
// one of its top-level "WorkerW" windows instead; the first visible one holds it. Only that
// one is looked at: the hidden "WorkerW" windows are the shell's spares.
HWND findDefViewInWorkerW() {
    const HWND desktop = GetDesktopWindow();
    if (!desktop) return nullptr;
    HWND worker = nullptr;
    for (;;) {
        worker = FindWindowExA(desktop, worker, "WorkerW", nullptr);
        if (!worker) return nullptr;
        if (static_cast<DWORD>(GetWindowLongA(worker, GWL_STYLE)) & WS_VISIBLE) break;
    }
    return FindWindowExA(worker, nullptr, "SHELLDLL_DefView", nullptr);
}

// Owned by the icon view, the clock stays with the desktop layer: "Show desktop" (which
// minimises or hides ordinary top-level windows) leaves it alone, and ordinary windows
// cover it. GWL_HWNDPARENT on a top-level window sets its owner, not its parent.
bool attachToDesktop(HWND window) {
    HWND view = nullptr;
    if (const HWND progman = FindWindowA("Progman", nullptr)) {
        view = FindWindowExA(progman, nullptr, "SHELLDLL_DefView", nullptr);
    }
    if (!view) view = findDefViewInWorkerW();
    if (!view) return false;
    SetWindowLongPtrA(window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(view));
    SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return true;
}

bool setWindowTransparency(std::optional<HWND> window, COLORREF key, std::optional<BYTE> opacity,
                           std::optional<DWORD> flags) {
    const HWND target = window ? *window : GetActiveWindow();
    SetWindowLongA(target, GWL_EXSTYLE, GetWindowLongA(target, GWL_EXSTYLE) | WS_EX_LAYERED);
    return SetLayeredWindowAttributes(target, key, opacity.value_or(kDefaultOpacity),
                                      flags.value_or(LWA_ALPHA)) != 0;
}

}  // namespace deskclock
