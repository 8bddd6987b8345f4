#include "clockface/clock_window_win.h"

#include <initializer_list>
#include <iterator>
#include <span>
#include <string>
#include <utility>

#include "clockface/desktop_win.h"
#include "clockface/face_fit.h"
#include "clockface/face_texts.h"
#include "clockface/lunar/almanac.h"
#include "clockface/placement.h"
#include "clockface/reader_view_win.h"
#include "toolkit/dpi.h"
#include "toolkit/trace.h"

namespace deskclock {

namespace {

constexpr wchar_t kLunarBoxClass[] = L"deskclock.LunarCalendarBox";

tk::LabelStyle labelStyle(FacePart part) {
    const FaceComponent& c = faceComponent(part);
    return tk::LabelStyle{.fontFace = Text(kFontFace),
                          .fontHeight = c.fontHeight,
                          .horizontal = c.alignment == TextAlignment::right
                                            ? tk::HorizontalAlignment::right
                                            : tk::HorizontalAlignment::left,
                          .vertical = tk::VerticalAlignment::centre,
                          .wordWrap = true};
}

// The layout is written at 96 dpi; at any other dpi each place and font height is scaled
// from it by placement.h's one rounding rule.
tk::Bounds scaledBounds(const Rect& place, int dpi) {
    const Rect r = scaledRect(place, dpi);
    return tk::Bounds{r.left, r.top, r.width(), r.height()};
}

// Every text the label can show, one after the other: the face is chosen for all of them.
Text glyphSampleOf(const TextPattern& pattern) {
    Text sample;
    for (const std::vector<Text>& choices : pattern) {
        for (const Text& choice : choices) sample += choice;
    }
    return sample;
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

ClockWindow::ClockWindow(ClockSource& clock, const Text& pos)
    : timeLabel_(labelStyle(FacePart::timeLabel), faceComponent(FacePart::timeLabel).initialText),
      weekdayLabel_(labelStyle(FacePart::weekdayLabel),
                    faceComponent(FacePart::weekdayLabel).initialText),
      separatorLine_(labelStyle(FacePart::separatorLine),
                     faceComponent(FacePart::separatorLine).initialText),
      dateLabel_(labelStyle(FacePart::dateLabel), faceComponent(FacePart::dateLabel).initialText),
      lunarLabel_(labelStyle(FacePart::lunarLabel),
                  faceComponent(FacePart::lunarLabel).initialText),
      tickTimer_([this] {
          if (onTimerEvent_) onTimerEvent_();
      }),
      spareLabel_(labelStyle(FacePart::spareLabel),
                  faceComponent(FacePart::spareLabel).initialText),
      clock_(clock),
      // Built when the tip opens, for the clock's date then: never on the tick.
      almanacTip_([this] {
          const DateTime now = clock_.now();
          return almanacText(GregorianDate{now.year, now.month, now.day});
      }),
      tick_(clock, ClockLabels{timeTickLabel_, weekdayTickLabel_, dateTickLabel_, lunarTickLabel_},
            lunarCalendar_.calendar,
            /*lunarTextOnScreen=*/faceComponent(FacePart::lunarLabel).initialText),
      placement_(*this, pos) {
    // The box starts with the clock's local date (the system clock's, in the program).
    lunarCalendar_.calendar = LunarCalendar(clock.now());
}

tk::Window& ClockWindow::component(FacePart part) {
    switch (part) {
        case FacePart::tickTimer:
            return tickTimer_;
        case FacePart::lunarCalendar:
            return lunarCalendar_;
        default:
            return *labelOf(part);
    }
}

tk::Label* ClockWindow::labelOf(FacePart part) {
    switch (part) {
        case FacePart::timeLabel:
            return &timeLabel_;
        case FacePart::weekdayLabel:
            return &weekdayLabel_;
        case FacePart::separatorLine:
            return &separatorLine_;
        case FacePart::dateLabel:
            return &dateLabel_;
        case FacePart::lunarLabel:
            return &lunarLabel_;
        case FacePart::spareLabel:
            return &spareLabel_;
        case FacePart::tickTimer:
        case FacePart::lunarCalendar:
            return nullptr;
    }
    return nullptr;
}

HWND ClockWindow::componentHandle(FacePart part) const {
    return const_cast<ClockWindow*>(this)->component(part).handle();
}

const tk::Label& ClockWindow::label(FacePart part) const {
    return *const_cast<ClockWindow*>(this)->labelOf(part);
}

bool ClockWindow::createComponent(const FaceComponent& c, HWND parent) {
    const tk::Bounds bounds = scaledBounds(c.place, dpi_);
    switch (c.part) {
        case FacePart::separatorLine:
            return separatorLine_.create(parent, bounds, c.name);
        case FacePart::tickTimer:
            return tickTimer_.create(parent, bounds, c.name);
        case FacePart::lunarCalendar:
            return lunarCalendar_.create(parent, bounds);
        default:
            return static_cast<tk::TransparentLabel*>(labelOf(c.part))
                ->create(parent, bounds, c.name);
    }
}

void ClockWindow::fitFonts() {
    for (const FaceComponent& c : kFaceLayout) {
        tk::Label* label = labelOf(c.part);
        if (!label) continue;
        const int nominal = scaledPixels(c.fontHeight, dpi_);
        const TextPattern pattern = textPatternOf(c.part);
        if (pattern.empty()) {  // the rule and the spare label: no text of the clock's
            label->setFontHeight(nominal);
            continue;
        }
        const Text face = typeface_.empty() ? Text(kFontFace) : typeface_;
        const Text sample = glyphSampleOf(pattern);
        tk::LabelStyle style = label->style();
        style.fontFace = face;
        style.fontHeight = nominal;
        LOGFONTW font = tk::labelFont(style, sample);
        const tk::TextMeasure measure(font);
        const Text widest =
            widestText(pattern, [&measure](std::string_view text) { return measure.width(text); });
        const int available = scaledRect(c.place, dpi_).width();
        const int height = fittingHeight(nominal, available, [&font, &widest](int pixels) {
            font.lfHeight = -pixels;
            return tk::TextMeasure(font).width(widest);
        });
        if (height < nominal) {
            tk::trace(L"deskclock: " + tk::widenGbk(c.name) + L" drawn at " +
                      tk::decimalText(height) + L" px, not " + tk::decimalText(nominal) +
                      L": its widest text would not fit in " + font.lfFaceName);
        }
        label->setFont(face, height, sample);
    }
}

// The window opens on the primary screen, so its dpi is that screen's.
bool ClockWindow::create(const std::function<void()>& onCreated) {
    monitorDpi_ = tk::primaryScreenDpi();
    dpi_ = effectiveDpi(monitorDpi_, scale_);
    fitFonts();  // before the labels exist: nothing is drawn yet
    const Size screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const Size size = this->size();
    const Point start = centredStartPlace(screen, size);
    const tk::Bounds bounds{start.x, start.y, size.width, size.height};
    form_.setMessageObserver([this](UINT message, WPARAM wParam, LPARAM lParam) {
        almanacHover_.notice(message, wParam);
        if (observer_) observer_(message, wParam, lParam);
    });
    return form_.create(
        bounds, {},
        [this](HWND parent) {
            for (const FaceComponent& c : kFaceLayout) {
                if (!createComponent(c, parent)) return false;
                // Never drawn: a screen reader finds no name and nothing visible in it.
                if (!c.seen) component(c.part).hideFromReaders();
            }
            attachAlmanacTip(parent);
            return true;
        },
        onCreated);
}

void ClockWindow::attachAlmanacTip(HWND parent) {
    if (!almanacTip_.create(parent)) return;  // traced by the toolkit
    almanacTip_.setDpi(dpi_);
    almanacHover_.setDpi(dpi_);
    if (!almanacHover_.create(parent)) tk::trace(L"deskclock: no almanac where the pointer rests");
}

// The drawn extents of the texts and the rule, in the client area, for the layout's seen parts.
// A text's extent is measured only where the point lies in its label (the time's changes
// every second).
bool ClockWindow::onAlmanacSpot(Point client) {
    Rect inks[std::size(kFaceLayout)];
    std::size_t count = 0;
    Rect rule;
    for (const FaceComponent& c : kFaceLayout) {
        if (!c.seen) continue;
        const Rect place = scaledRect(c.place, dpi_);
        if (c.part == FacePart::separatorLine) {
            rule = place;
            continue;
        }
        if (client.x < place.left || client.x >= place.right || client.y < place.top ||
            client.y >= place.bottom) {
            continue;
        }
        const RECT ink = labelOf(c.part)->inkBounds();
        inks[count++] = Rect{place.left + ink.left, place.top + ink.top, place.left + ink.right,
                             place.top + ink.bottom};
    }
    return holdsAlmanacSpot(std::span<const Rect>(inks, count), rule, dpi_, client);
}

void ClockWindow::layOut(int monitorDpi, Point topLeft) {
    if (monitorDpi <= 0) tk::trace(L"deskclock: no dpi given; laid out for 96");
    monitorDpi_ = monitorDpi > 0 ? monitorDpi : kBaseDpi;
    dpi_ = effectiveDpi(monitorDpi_, scale_);
    const Size size = this->size();
    form_.setBounds(tk::Bounds{topLeft.x, topLeft.y, size.width, size.height});
    for (const FaceComponent& c : kFaceLayout) {
        component(c.part).setBounds(scaledBounds(c.place, dpi_));
    }
    fitFonts();
    almanacTip_.setDpi(dpi_);
    almanacHover_.setDpi(dpi_);
    RedrawWindow(form_.handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void ClockWindow::setTypeface(std::string_view typeface) {
    if (typeface == typeface_) return;
    typeface_ = Text(typeface);
    fitFonts();
}

void ClockWindow::setScale(int scalePercent) {
    scale_ = scalePercent;
    if (effectiveDpi(monitorDpi_, scale_) == dpi_) return;
    const Size screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    layOut(monitorDpi_, centredStartPlace(screen, scaledSize(kClockWindowSize,
                                                             effectiveDpi(monitorDpi_, scale_))));
}

void ClockWindow::moveToPlacement(std::string_view pos) { applyPlacement(form_, pos, dpi_); }

Point ClockWindow::topLeft() const {
    RECT r{};
    GetWindowRect(form_.handle(), &r);
    return Point{r.left, r.top};
}

void ClockWindow::moveTo(Point topLeft) {
    form_.setBounds(tk::Bounds{topLeft.x, topLeft.y, form_.width(), form_.height()});
}

bool ClockWindow::attachToDesktop() { return deskclock::attachToDesktop(form_.handle()); }

DateTime ClockWindow::tick() {
    const DateTime shown = tick_.onTick();
    readerName_.follow(form_, {&timeLabel_, &weekdayLabel_, &dateLabel_, &lunarLabel_});
    almanacHover_.followDay(shown);
    almanacHover_.lookOnce();
    return shown;
}

void ClockWindow::startTick(int periodMs, std::function<void()> onTimerEvent) {
    onTimerEvent_ = std::move(onTimerEvent);
    tickTimer_.setPeriod(periodMs);
}

void ClockWindow::armNextTick(std::chrono::microseconds delay) { tickTimer_.armOnce(delay); }

void ClockWindow::setBackground(Color colour) { form_.setBackgroundColor(toColorRef(colour)); }

void ClockWindow::setColourKey(Color colour) {
    setWindowTransparency(form_.handle(), toColorRef(colour), 0, LWA_COLORKEY);
}

void ClockWindow::setTextColours(const FaceColours& colours) {
    timeLabel_.setTextColor(toColorRef(colours.time));
    weekdayLabel_.setTextColor(toColorRef(colours.weekday));
    dateLabel_.setTextColor(toColorRef(colours.date));
    lunarLabel_.setTextColor(toColorRef(colours.lunar));
}

void ClockWindow::setRuleColour(Color colour) {
    separatorLine_.setBackgroundColor(toColorRef(colour));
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
