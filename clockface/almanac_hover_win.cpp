#include "clockface/almanac_hover_win.h"

#include <algorithm>

#include "clockface/placement.h"
#include "toolkit/trace.h"

namespace deskclock {

namespace {

// How often the pointer is looked at while it is inside the window. While it moves, or rests
// on a spot where the tip is about to open, every half hover time (200 ms by default): the tip
// opens within 1.5 hover times of the pointer coming to rest. While it rests otherwise (the
// tip open, or on the empty area), every 1.5 hover times (600 ms): the tip closes within that
// after the pointer leaves, and a resting pointer costs the clock under two looks a second,
// each the cursor and two buttons (the spot only when the pointer has moved or the tip is
// closed; about 0.17 ms under Wine, most of it the cursor's X round trip). The
// system's tooltip control, by comparison, asks for the cursor every 100 ms while the pointer
// stays on its tool, which under Wine is an X round trip each time.
int fastWatchMs(int hoverMs) { return std::clamp(hoverMs / 2, 50, 250); }
int slowWatchMs(int hoverMs) { return std::clamp(hoverMs * 3 / 2, 150, 1000); }

// The tip's top-left corner below the pointer's hot spot, clear of the arrow (about 20 pixels
// of a 32-pixel cursor at 96 dpi).
constexpr int kTipBelowPointer = 20;

HoverRules systemHoverRules() {
    HoverRules rules;
    UINT hoverMs = 0;
    if (SystemParametersInfoW(SPI_GETMOUSEHOVERTIME, 0, &hoverMs, 0) && hoverMs > 0) {
        rules.timeMs = static_cast<int>(hoverMs);
    }
    UINT width = 0;
    UINT height = 0;
    if (SystemParametersInfoW(SPI_GETMOUSEHOVERWIDTH, 0, &width, 0) && width > 0) {
        rules.width = static_cast<int>(width);
    }
    if (SystemParametersInfoW(SPI_GETMOUSEHOVERHEIGHT, 0, &height, 0) && height > 0) {
        rules.height = static_cast<int>(height);
    }
    return rules;
}

// A press on the clock's own pixels also comes as a message (notice); these two catch a press
// that the see-through pixels pass to the desktop.
bool anyButtonDown() {
    return ((GetAsyncKeyState(VK_LBUTTON) | GetAsyncKeyState(VK_RBUTTON)) & 0x8000) != 0;
}

// Whether the clock is what the user sees at `point`: the window there is the clock, or one
// below it (a see-through pixel shows the desktop beneath), or its own tip, not a window that
// covers it.
bool clockShowsAt(HWND clock, HWND tip, POINT point) {
    const HWND hit = WindowFromPoint(point);
    const HWND root = hit ? GetAncestor(hit, GA_ROOT) : nullptr;
    if (!root || root == clock || root == tip || root == GetDesktopWindow()) return true;
    for (HWND below = GetWindow(clock, GW_HWNDNEXT); below; below = GetWindow(below, GW_HWNDNEXT)) {
        if (below == root) return true;
    }
    return false;
}

}  // namespace

AlmanacHoverWatch::AlmanacHoverWatch(tk::ToolTip& tip, SpotTest onSpot)
    : tip_(tip),
      onSpot_(std::move(onSpot)),
      hover_(systemHoverRules()),
      fastMs_(fastWatchMs(systemHoverRules().timeMs)),
      slowMs_(slowWatchMs(systemHoverRules().timeMs)),
      watch_([this] { look(); }) {}

// The watch's timer is message-only: no child of the clock for a screen reader to find.
bool AlmanacHoverWatch::create(HWND window) {
    window_ = window;
    return watch_.create(HWND_MESSAGE, {}, {});
}

PointerSample AlmanacHoverWatch::sample() const {
    PointerSample s;
    s.ms = static_cast<std::int64_t>(GetTickCount64());
    POINT cursor{};
    RECT window{};
    if (!GetCursorPos(&cursor) || !GetWindowRect(window_, &window)) return s;
    s.at = Point{cursor.x, cursor.y};
    s.inWindow = PtInRect(&window, cursor) != FALSE;
    if (!s.inWindow) return s;
    s.buttonDown = anyButtonDown();
    // An open tip was on a spot at the last look; where the pointer has not moved since, it
    // still is.
    if (hover_.open() && s.at == lastAt_) {
        s.onSpot = true;
        return s;
    }
    POINT client = cursor;
    ScreenToClient(window_, &client);
    s.onSpot = onSpot_(Point{client.x, client.y}) && clockShowsAt(window_, tip_.control(), cursor);
    return s;
}

void AlmanacHoverWatch::lookOnce() {
    if (!watch_.running()) look();
}

void AlmanacHoverWatch::look() {
    if (!window_ || !IsWindow(window_)) return;
    apply(sample());
}

namespace {
bool isPress(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_XBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
        case WM_ENTERSIZEMOVE:
        case WM_EXITSIZEMOVE:
            return true;
        default:
            return false;
    }
}
}  // namespace

void AlmanacHoverWatch::notice(UINT message, WPARAM wParam) {
    const UINT what = message == WM_PARENTNOTIFY ? LOWORD(wParam) : message;
    if (!window_ || !isPress(what)) return;
    PointerSample pressed = sample();
    pressed.buttonDown = true;
    apply(pressed);
}

void AlmanacHoverWatch::apply(const PointerSample& s) {
    const bool moved = s.at != lastAt_;
    lastAt_ = s.at;
    switch (hover_.look(s)) {
        case TipChange::open:
            tip_.openAt(POINT{s.at.x, s.at.y}, scaledPixels(kTipBelowPointer, dpi_));
            break;
        case TipChange::close:
            tip_.close();
            break;
        case TipChange::none:
            break;
    }
    const int period = !hover_.watching() ? 0 : moved || hover_.pending() ? fastMs_ : slowMs_;
    watch_.setPeriod(period);  // the same period again changes nothing
}

void AlmanacHoverWatch::followDay(const DateTime& shown) {
    const int day = shown.year * 10000 + shown.month * 100 + shown.day;
    if (day_ != 0 && day != day_) tip_.refresh();
    day_ = day;
}

}  // namespace deskclock
