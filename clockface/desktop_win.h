// Puts the clock window on the desktop: its place, the shell's icon view as its owner, and
// the see-through background.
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

// Moves `form` as the placement mode `pos` says ("1" top edge, "2" bottom-right corner),
// with the gaps scaled to `dpi`.
void applyPlacement(tk::Form& form, std::string_view pos, int dpi = kBaseDpi);

// Where the placement mode `pos` puts a window of `window` size on the primary screen as it
// is now: the centred start place, then `pos`, gaps scaled to `dpi`.
Point configuredPlace(std::string_view pos, Size window, int dpi);

// Makes the desktop's icon view ("SHELLDLL_DefView" under "Progman", else under the first
// visible "WorkerW") the owner of `window` and puts it at the bottom of the window order,
// shown but not activated. False, and nothing changed, if no icon view was found.
bool attachToDesktop(tk::WindowRef window);

// The icon view among the direct children of the first visible top-level "WorkerW", or null.
tk::WindowRef findDefViewInWorkerW();

// Adds WS_EX_LAYERED and sets the layered attributes. Absent window: the active window;
// absent opacity: 155; absent flags: LWA_ALPHA. True if the system took the attributes.
bool setWindowTransparency(std::optional<tk::WindowRef> window, COLORREF key,
                           std::optional<BYTE> opacity = std::nullopt,
                           std::optional<DWORD> flags = std::nullopt);

}  // namespace deskclock
