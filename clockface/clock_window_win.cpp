#include "clockface/clock_window_win.h"

#include "clockface/face_texts.h"
#include "clockface/placement.h"

namespace deskclock {

namespace {

constexpr wchar_t kLunarBoxClass[] = L"deskclock.LunarCalendarBox";

tk::LabelStyle labelStyle(int fontHeight, tk::HorizontalAlignment alignment) {
    return tk::LabelStyle{Text(kFontFace), fontHeight, alignment, tk::VerticalAlignment::centre,
                          true};
}

// Component places relative to the client area: left, top, width, height.
constexpr tk::Bounds kTimeLabelBounds{8, 3, 140, 40};
constexpr tk::Bounds kWeekdayLabelBounds{178, 3, 96, 41};
constexpr tk::Bounds kSeparatorBounds{8, 46, 265, 1};
constexpr tk::Bounds kDateLabelBounds{8, 52, 113, 32};
constexpr tk::Bounds kLunarLabelBounds{121, 53, 154, 24};
constexpr tk::Bounds kTimerBounds{0, 0, 26, 26};
constexpr tk::Bounds kLunarBoxBounds{56, 104, 240, 24};
constexpr tk::Bounds kSpareLabelBounds{360, 104, 416, 48};

}  // namespace

bool LunarCalendarBox::create(HWND parent, const tk::Bounds& bounds) {
    registerClass(kLunarBoxClass);
    return createWindow(0, kLunarBoxClass, kLunarCalendarName, WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                        bounds, parent);
}

ClockWindow::ClockWindow(ClockSource& clock)
    : timeLabel(labelStyle(32, tk::HorizontalAlignment::left), kTimeLabelInitialText),
      weekdayLabel(labelStyle(29, tk::HorizontalAlignment::right), kWeekdayLabelInitialText),
      separatorLine(labelStyle(12, tk::HorizontalAlignment::left), {}),
      dateLabel(labelStyle(19, tk::HorizontalAlignment::left), kDateLabelInitialText),
      lunarLabel(labelStyle(16, tk::HorizontalAlignment::right), kLunarLabelInitialText),
      tickTimer([this] { onTimerEvent(); }),
      spareLabel(labelStyle(24, tk::HorizontalAlignment::left), kSpareLabelInitialText),
      tick_(clock, ClockLabels{timeText_, weekdayText_, dateText_, lunarText_},
            lunarCalendar.calendar) {
    // The box starts with the clock's local date (the system clock's, in the program).
    lunarCalendar.calendar = LunarCalendar(clock.now());
    onTimerEvent = [this] { tick_.onTick(); };
    separatorLine.setBackgroundColor(RGB(255, 255, 255));
}

bool ClockWindow::createComponents(HWND parent) {
    return timeLabel.create(parent, kTimeLabelBounds, kTimeLabelName) &&
           weekdayLabel.create(parent, kWeekdayLabelBounds, kWeekdayLabelName) &&
           separatorLine.create(parent, kSeparatorBounds, kSeparatorName) &&
           dateLabel.create(parent, kDateLabelBounds, kDateLabelName) &&
           lunarLabel.create(parent, kLunarLabelBounds, kLunarLabelName) &&
           tickTimer.create(parent, kTimerBounds, kTimerName) &&
           lunarCalendar.create(parent, kLunarBoxBounds) &&
           spareLabel.create(parent, kSpareLabelBounds, kSpareLabelName);
}

bool ClockWindow::create(const std::function<void()>& onCreated) {
    const Size screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const Point start = centredStartPlace(screen, kClockWindowSize);
    const tk::Bounds bounds{start.x, start.y, kClockWindowSize.width, kClockWindowSize.height};
    return form.create(
        bounds, {}, [this](HWND parent) { return createComponents(parent); }, onCreated);
}

}  // namespace deskclock
