// What a screen reader finds in the clock window. The system's accessibility objects (MSAA's
// standard window and client objects) name a window by its window text and call it visible by
// its WS_VISIBLE style, so the clock says what it shows through those two alone.
#pragma once

#include <initializer_list>
#include <string>

#include "clockface/text.h"
#include "toolkit/label.h"
#include "toolkit/window.h"

namespace deskclock {

// The sentence the face shows, its texts in reading order joined by spaces, empty ones left
// out: "9:05:07 星期一 2017-02-17 丁酉年(鸡)正月廿一".
Text spokenFace(std::initializer_list<const tk::Label*> texts);

// Keeps the window's name the sentence its labels show: set only when it changes.
class ReaderName {
public:
    void follow(tk::Window& window, std::initializer_list<const tk::Label*> texts);

private:
    Text spoken_;
    bool set_ = false;
};

}  // namespace deskclock
