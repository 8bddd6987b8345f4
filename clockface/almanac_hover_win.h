// The day's almanac where the pointer rests on the clock. The clock's see-through pixels pass
// the mouse to the desktop, so the window hears the pointer only over the strokes of its
// texts; this looks at the pointer instead. Once a tick it asks where the cursor is (one
// call, nothing hooked); only while the cursor is inside the window's rectangle does it look
// more often (see fastWatchMs) and decide with AlmanacHover where and when the tracking tip
// opens.
#pragma once

#include <functional>

#include "clockface/almanac_hover.h"
#include "clockface/date_time.h"
#include "toolkit/periodic_timer.h"
#include "toolkit/tool_tip.h"

namespace deskclock {

class AlmanacHoverWatch {
public:
    // Whether a point of the window's client area is a spot where the almanac opens.
    using SpotTest = std::function<bool(Point client)>;
    AlmanacHoverWatch(tk::ToolTip& tip, SpotTest onSpot);

    // Watches `window`; false if the watch's timer cannot be made (traced).
    bool create(HWND window);
    // The dpi of the window's monitor: the tip opens this far below the pointer.
    void setDpi(int dpi) { dpi_ = dpi; }

    // The tick's look at the pointer.
    void lookOnce();
    // A message of the watched window: a press on it or on a child (WM_PARENTNOTIFY), and the
    // start and end of a drag, close the tip as a press does, even between two looks.
    void notice(UINT message, WPARAM wParam);
    // An open tip tells the new day's almanac once the date has changed.
    void followDay(const DateTime& shown);

    bool watchingOften() const { return watch_.running(); }

private:
    void look();
    void apply(const PointerSample& sample);
    PointerSample sample() const;

    tk::ToolTip& tip_;
    SpotTest onSpot_;
    HWND window_ = nullptr;
    int dpi_ = 96;
    AlmanacHover hover_;
    int fastMs_;
    int slowMs_;
    tk::PeriodicTimer watch_;
    Point lastAt_;  // where the pointer was at the last look
    int day_ = 0;   // year * 10000 + month * 100 + day of the last tick
};

}  // namespace deskclock
