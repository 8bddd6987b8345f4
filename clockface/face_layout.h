// The clock window's layout, in one table: every component's name, place, font height and
// alignment at 96 dpi. Creation, scaling, laying out, the tooltip and the tests' probe all
// read it; nothing else lists the components.
#pragma once

#include <cstddef>
#include <string_view>

#include "clockface/face_texts.h"
#include "clockface/geometry.h"

namespace deskclock {

// The components, in the order they are created (and so in their window order).
enum class FacePart {
    timeLabel,
    weekdayLabel,
    separatorLine,
    dateLabel,
    lunarLabel,
    tickTimer,
    lunarCalendar,
    spareLabel,
};

enum class TextAlignment { left, right };

struct FaceComponent {
    FacePart part;
    std::string_view name;         // the layout's name (GBK): the window's title
    Rect place;                    // relative to the client area, at 96 dpi
    int fontHeight;                // character height at 96 dpi; 0: no text of its own
    TextAlignment alignment;       // of its text
    std::string_view initialText;  // its text at creation (GBK)
    bool seen;                     // drawn inside the client area: the texts and the rule
};

inline constexpr FaceComponent kFaceLayout[] = {
    {FacePart::timeLabel, kTimeLabelName, rectAt(8, 3, 140, 40), 32, TextAlignment::left,
     kTimeLabelInitialText, true},
    {FacePart::weekdayLabel, kWeekdayLabelName, rectAt(178, 3, 96, 41), 29, TextAlignment::right,
     kWeekdayLabelInitialText, true},
    // Draws no text; 12 is the toolkit's height, kept so its font is what it always was.
    {FacePart::separatorLine, kSeparatorName, rectAt(8, 46, 265, 1), 12, TextAlignment::left, "",
     true},
    {FacePart::dateLabel, kDateLabelName, rectAt(8, 52, 113, 32), 19, TextAlignment::left,
     kDateLabelInitialText, true},
    {FacePart::lunarLabel, kLunarLabelName, rectAt(121, 53, 154, 24), 16, TextAlignment::right,
     kLunarLabelInitialText, true},
    // A hidden child window that is never drawn.
    {FacePart::tickTimer, kTimerName, rectAt(0, 0, 26, 26), 0, TextAlignment::left, "", false},
    // Wholly below the client area.
    {FacePart::lunarCalendar, kLunarCalendarName, rectAt(56, 104, 240, 24), 0, TextAlignment::left,
     "", false},
    // Wholly outside the client area.
    {FacePart::spareLabel, kSpareLabelName, rectAt(360, 104, 416, 48), 24, TextAlignment::left,
     kSpareLabelInitialText, false},
};

constexpr const FaceComponent& faceComponent(FacePart part) {
    return kFaceLayout[static_cast<std::size_t>(part)];
}

// Each row stands at its part's index, so faceComponent needs no search.
consteval bool rowsFollowTheParts() {
    for (std::size_t i = 0; i < std::size(kFaceLayout); ++i) {
        if (static_cast<std::size_t>(kFaceLayout[i].part) != i) return false;
    }
    return true;
}
static_assert(rowsFollowTheParts());

}  // namespace deskclock
