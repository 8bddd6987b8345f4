#include "clockface/reader_view_win.h"

namespace deskclock {

Text spokenFace(std::initializer_list<const tk::Label*> texts) {
    Text spoken;
    for (const tk::Label* label : texts) {
        if (label->text().empty()) continue;
        if (!spoken.empty()) spoken += ' ';
        spoken += label->text();
    }
    return spoken;
}

// The time changes every second, so the name does too; a window text costs one SetWindowText
// (and, under Wine, one X property) each time.
void ReaderName::follow(tk::Window& window, std::initializer_list<const tk::Label*> texts) {
    Text spoken = spokenFace(texts);
    if (set_ && spoken == spoken_) return;
    window.setTitle(spoken);
    spoken_ = std::move(spoken);
    set_ = true;
}

}  // namespace deskclock
