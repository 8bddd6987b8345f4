#include "clockface/placement.h"

#include "clockface/text.h"

namespace deskclock {

namespace {
int truncatedDifference(int total, int part, int gap) {
    return static_cast<int>(static_cast<double>(total) - static_cast<double>(part) -
                            static_cast<double>(gap));
}
}  // namespace

Point centredStartPlace(Size screen, Size window) {
    return Point{(screen.width - window.width) / 2, (screen.height - window.height) / 2};
}

Point placementFor(std::string_view pos, Point start, Size screen, Size window) {
    if (compareText(pos, "1") == 0) return Point{start.x, kTopEdgeGap};
    if (compareText(pos, "2") == 0) {
        return Point{truncatedDifference(screen.width, window.width, kRightEdgeGap),
                     truncatedDifference(screen.height, window.height, kBottomEdgeGap)};
    }
    return start;
}

}  // namespace deskclock
