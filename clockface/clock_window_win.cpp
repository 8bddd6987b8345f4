#include "clockface/clock_window_win.h"

#include <initializer_list>
#include <utility>

#include "clockface/desktop_win.h"
#include "clockface/face_texts.h"
#include "clockface/lunar/almanac.h"
#include "clockface/placement.h"
#include "clockface/reader_view_win.h"
#include "toolkit/dpi.h"
#include "toolkit/trace.h"

namespace deskclock {

namespace {

constexpr wchar_t kLunarBoxClass[] = L"deskclock.LunarCalendarBox";

tk::LabelStyle labelStyle(int fontHeight, tk::HorizontalAlignment alignment) {
    return tk::LabelStyle{Text(kFontFace), fontHeight, alignment, tk::VerticalAlignment::centre,
                          true};
}

// The layout at 96 dpi; at any other dpi each place and font height is scaled from it by
// placement.h's one rounding rule. Places are relative to the client area.
constexpr Rect kTimeLabelPlace = rectAt(8, 3, 140, 40);
constexpr Rect kWeekdayLabelPlace = rectAt(178, 3, 96, 41);
constexpr Rect kSeparatorPlace = rectAt(8, 46, 265, 1);
constexpr Rect kDateLabelPlace = rectAt(8, 52, 113, 32);
constexpr Rect kLunarLabelPlace = rectAt(121, 53, 154, 24);
constexpr Rect kTimerPlace = rectAt(0, 0, 26, 26);
constexpr Rect kLunarBoxPlace = rectAt(56, 104, 240, 24);
constexpr Rect kSpareLabelPlace = rectAt(360, 104, 416, 48);
constexpr int kTimeFontHeight = 32;
constexpr int kWeekdayFontHeight = 29;
constexpr int kSeparatorFontHeight = 12;
constexpr int kDateFontHeight = 19;
constexpr int kLunarFontHeight = 16;
constexpr int kSpareFontHeight = 24;
// The rule between the rows: a white line, whatever the settings.

tk::Bounds scaledBounds(const Rect& place, int dpi) {
    const Rect r = scaledRect(place, dpi);
    return tk::Bounds{r.left, r.top, r.width(), r.height()};
}

}  // namespace

bool LunarCalendarBox::create(HWND parent, const tk::Bounds& bounds) {
    registerClass(kLunarBoxClass);
    return createWindow({.className = kLunarBoxClass,
                         .title = kLunarCalendarName,
                         .style = WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                         .exStyle = 0,
                         .bounds = bounds,
                         .parent = parent});
}

ClockWindow::ClockWindow(ClockSource& clock)
    : timeLabel(labelStyle(kTimeFontHeight, tk::HorizontalAlignment::left), kTimeLabelInitialText),
      weekdayLabel(labelStyle(kWeekdayFontHeight, tk::HorizontalAlignment::right),
                   kWeekdayLabelInitialText),
      separatorLine(labelStyle(kSeparatorFontHeight, tk::HorizontalAlignment::left), {}),
      dateLabel(labelStyle(kDateFontHeight, tk::HorizontalAlignment::left), kDateLabelInitialText),
      lunarLabel(labelStyle(kLunarFontHeight, tk::HorizontalAlignment::right),
                 kLunarLabelInitialText),
      tickTimer([this] {
          if (onTimerEvent_) onTimerEvent_();
      }),
      spareLabel(labelStyle(kSpareFontHeight, tk::HorizontalAlignment::left),
                 kSpareLabelInitialText),
      clock_(clock),
      // Built when the tip opens, for the clock's date then: never on the tick.
      almanacTip([this] {
          const DateTime now = clock_.now();
          return almanacText(GregorianDate{now.year, now.month, now.day});
      }),
      tick_(clock, ClockLabels{timeTickLabel_, weekdayTickLabel_, dateTickLabel_, lunarTickLabel_},
            lunarCalendar.calendar, /*lunarTextOnScreen=*/kLunarLabelInitialText) {
    // The box starts with the clock's local date (the system clock's, in the program).
    lunarCalendar.calendar = LunarCalendar(clock.now());
}

bool ClockWindow::createComponents(HWND parent) {
    return timeLabel.create(parent, scaledBounds(kTimeLabelPlace, dpi_), kTimeLabelName) &&
           weekdayLabel.create(parent, scaledBounds(kWeekdayLabelPlace, dpi_), kWeekdayLabelName) &&
           separatorLine.create(parent, scaledBounds(kSeparatorPlace, dpi_), kSeparatorName) &&
           dateLabel.create(parent, scaledBounds(kDateLabelPlace, dpi_), kDateLabelName) &&
           lunarLabel.create(parent, scaledBounds(kLunarLabelPlace, dpi_), kLunarLabelName) &&
           tickTimer.create(parent, scaledBounds(kTimerPlace, dpi_), kTimerName) &&
           lunarCalendar.create(parent, scaledBounds(kLunarBoxPlace, dpi_)) &&
           spareLabel.create(parent, scaledBounds(kSpareLabelPlace, dpi_), kSpareLabelName);
}

void ClockWindow::scaleFonts() {
    timeLabel.setFontHeight(scaledPixels(kTimeFontHeight, dpi_));
    weekdayLabel.setFontHeight(scaledPixels(kWeekdayFontHeight, dpi_));
    separatorLine.setFontHeight(scaledPixels(kSeparatorFontHeight, dpi_));
    dateLabel.setFontHeight(scaledPixels(kDateFontHeight, dpi_));
    lunarLabel.setFontHeight(scaledPixels(kLunarFontHeight, dpi_));
    spareLabel.setFontHeight(scaledPixels(kSpareFontHeight, dpi_));
}

// The window opens on the primary screen, so its dpi is that screen's.
bool ClockWindow::create(const std::function<void()>& onCreated) {
    dpi_ = tk::primaryScreenDpi();
    if (dpi_ != kBaseDpi) scaleFonts();  // before the labels exist: nothing is drawn yet
    const Size screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const Size size = this->size();
    const Point start = centredStartPlace(screen, size);
    const tk::Bounds bounds{start.x, start.y, size.width, size.height};
    form.setMessageObserver([this](UINT message, WPARAM wParam, LPARAM lParam) {
        almanacHover_.notice(message, wParam);
        if (observer_) observer_(message, wParam, lParam);
    });
    return form.create(
        bounds, {},
        [this](HWND parent) {
            if (!createComponents(parent)) return false;
            // Never drawn: a screen reader finds no name and nothing visible in them.
            for (tk::Window* undrawn : std::initializer_list<tk::Window*>{
                     &tickTimer, &lunarCalendar, &spareLabel}) {
                undrawn->hideFromReaders();
            }
            attachAlmanacTip(parent);
            return true;
        },
        onCreated);
}

void ClockWindow::attachAlmanacTip(HWND parent) {
    if (!almanacTip.create(parent)) return;  // traced by the toolkit
    almanacTip.setDpi(dpi_);
    almanacHover_.setDpi(dpi_);
    if (!almanacHover_.create(parent)) tk::trace(L"deskclock: no almanac where the pointer rests");
}

bool ClockWindow::onAlmanacSpot(Point client) {
    Rect inks[4];
    int count = 0;
    for (tk::TransparentLabel* label : {&timeLabel, &weekdayLabel, &dateLabel, &lunarLabel}) {
        RECT ink = label->inkBounds();
        MapWindowPoints(label->handle(), form.handle(), reinterpret_cast<POINT*>(&ink), 2);
        inks[count++] = Rect{ink.left, ink.top, ink.right, ink.bottom};
    }
    RECT rule{};
    GetWindowRect(separatorLine.handle(), &rule);
    MapWindowPoints(nullptr, form.handle(), reinterpret_cast<POINT*>(&rule), 2);
    return holdsAlmanacSpot(inks, Rect{rule.left, rule.top, rule.right, rule.bottom}, dpi_,
                            client);
}

void ClockWindow::layOut(int dpi, Point topLeft) {
    if (dpi <= 0) tk::trace(L"deskclock: no dpi given; laid out for 96");
    dpi_ = dpi > 0 ? dpi : kBaseDpi;
    const Size size = this->size();
    form.setBounds(tk::Bounds{topLeft.x, topLeft.y, size.width, size.height});
    const std::pair<tk::Window*, Rect> places[] = {
        {&timeLabel, kTimeLabelPlace},     {&weekdayLabel, kWeekdayLabelPlace},
        {&separatorLine, kSeparatorPlace}, {&dateLabel, kDateLabelPlace},
        {&lunarLabel, kLunarLabelPlace},   {&tickTimer, kTimerPlace},
        {&lunarCalendar, kLunarBoxPlace},  {&spareLabel, kSpareLabelPlace}};
    for (const auto& [component, place] : places) component->setBounds(scaledBounds(place, dpi_));
    scaleFonts();
    almanacTip.setDpi(dpi_);
    almanacHover_.setDpi(dpi_);
    RedrawWindow(form.handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void ClockWindow::place(std::string_view pos) { applyPlacement(form, pos, dpi_); }

Point ClockWindow::topLeft() const {
    RECT r{};
    GetWindowRect(form.handle(), &r);
    return Point{r.left, r.top};
}

void ClockWindow::moveTo(Point topLeft) {
    form.setBounds(tk::Bounds{topLeft.x, topLeft.y, form.width(), form.height()});
}

bool ClockWindow::attachToDesktop() { return deskclock::attachToDesktop(form.handle()); }

DateTime ClockWindow::tick() {
    const DateTime shown = tick_.onTick();
    readerName_.follow(form, {&timeLabel, &weekdayLabel, &dateLabel, &lunarLabel});
    almanacHover_.followDay(shown);
    almanacHover_.lookOnce();
    return shown;
}

void ClockWindow::startTick(int periodMs, std::function<void()> onTimerEvent) {
    onTimerEvent_ = std::move(onTimerEvent);
    tickTimer.setPeriod(periodMs);
}

void ClockWindow::armNextTick(int delayMs) { tickTimer.armOnce(delayMs); }

void ClockWindow::setBackground(Color colour) { form.setBackgroundColor(toColorRef(colour)); }

void ClockWindow::setColourKey(Color colour) {
    setWindowTransparency(form.handle(), toColorRef(colour), 0, LWA_COLORKEY);
}

void ClockWindow::setTextColours(const FaceColours& colours) {
    timeLabel.setTextColor(toColorRef(colours.time));
    weekdayLabel.setTextColor(toColorRef(colours.weekday));
    dateLabel.setTextColor(toColorRef(colours.date));
    lunarLabel.setTextColor(toColorRef(colours.lunar));
}

void ClockWindow::setRuleColour(Color colour) {
    separatorLine.setBackgroundColor(toColorRef(colour));
}

void ClockWindow::setMessageObserver(tk::Form::MessageObserver observer) {
    observer_ = std::move(observer);
}

void ClockWindow::releaseCachedTexts() {
    ClockTextCache& cache = tick_.cache();
    for (Text* text : {&cache.lastWeekdayText, &cache.lastDateText, &cache.lastLunarText}) {
        Text().swap(*text);
    }
}

}  // namespace deskclock
