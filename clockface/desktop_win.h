// The clock window and the desktop: its place, the shell's window that holds the icon view as
// its owner, and the see-through background.
#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

#include "clockface/placement.h"
#include "toolkit/form.h"
#include "toolkit/window_ref.h"

namespace deskclock {

inline constexpr COLORREF kSeeThroughColor = RGB(128, 128, 128);
inline constexpr BYTE kDefaultOpacity = 155;

// Moves `form` as the placement mode `pos` says ("1" top edge, "2" to "5" the corners, "X,Y"
// a place of one's own, kept on its nearest monitor), with the gaps scaled to `dpi`.
void applyPlacement(tk::Form& form, std::string_view pos, int dpi = kBaseDpi);

// Where the placement mode `pos` puts a window of `window` size on the primary screen as it
// is now: the centred start place, then `pos`, gaps scaled to `dpi`.
Point configuredPlace(std::string_view pos, Size window, int dpi);

// The desktop's icon view ("SHELLDLL_DefView"): Progman's child if Progman has one, else the
// one among the direct children of the first visible top-level "WorkerW"; null if neither.
tk::WindowRef findIconView();

// The icon view among the direct children of the first visible top-level "WorkerW", or null.
tk::WindowRef findDefViewInWorkerW();

// The top-level window that holds the desktop's icon view (Progman or a WorkerW), or null.
tk::WindowRef findIconViewHolder();

// Makes the window that holds the desktop's icon view the owner of `window` and puts `window`
// at the bottom of the window order, which for an owned window is just above its owner: shown
// but not activated. False, and nothing changed, if no icon view was found.
bool attachToDesktop(tk::WindowRef window);

// True if `window` lies on its owner: below it, before the owner, the window order holds no
// visible window over its rectangle other than those the owner or `window` itself own. False
// if the owner lies above it, or it has none, or such a window lies between: that one is
// given in `between`, when asked for (null in the other cases).
bool liesOnItsOwner(tk::WindowRef window, tk::WindowRef* between = nullptr);

// The area of the monitor nearest to `window`, or nothing (traced) if the system gives none.
std::optional<Rect> nearestMonitorArea(tk::WindowRef window);

// Adds WS_EX_LAYERED and sets the layered attributes. Absent window: the active window;
// absent opacity: 155; absent flags: LWA_ALPHA. True if the system took the attributes.
bool setWindowTransparency(std::optional<tk::WindowRef> window, COLORREF key,
                           std::optional<BYTE> opacity = std::nullopt,
                           std::optional<DWORD> flags = std::nullopt);

}  // namespace deskclock
