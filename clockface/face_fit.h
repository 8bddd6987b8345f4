// Every text fits its label, in any face and at any scale: the widest text each label can
// show, and the largest font height at which it fits the label's width.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "clockface/face_layout.h"
#include "clockface/text.h"

namespace deskclock {

// The texts a label can show, position by position: each position holds the texts that can
// stand there (the hours 0..23, a ':', the minutes 00..59, ...). Empty for a label the tick
// never writes.
using TextPattern = std::vector<std::vector<Text>>;
TextPattern textPatternOf(FacePart part);

// Measures a text's width in pixels in the face and height being tried.
using TextWidth = std::function<int(std::string_view text)>;

// The widest text of `pattern`: the widest choice at each position, in order. Glyph advances
// add up, so no text the pattern allows is wider (kerning aside, which moves a pixel at most).
Text widestText(const TextPattern& pattern, const TextWidth& width);

// The largest height, `nominal` or less and at least 1, at which `widthAt(height)` is no more
// than `available`. `nominal` itself when the text fits there: a face that fits is never made
// smaller, so the layout's own face at 100% draws exactly as it always did.
int fittingHeight(int nominal, int available, const std::function<int(int height)>& widthAt);

}  // namespace deskclock
