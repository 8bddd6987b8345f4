#include "clockface/face_fit.h"

#include <algorithm>

#include "clockface/clock_tick.h"
#include "clockface/face_texts.h"
#include "clockface/lunar/lunar_calendar.h"
#include "clockface/lunar/lunar_texts.h"

namespace deskclock {

namespace {

std::vector<Text> numbers(int from, int to, int digits) {
    std::vector<Text> texts;
    for (int n = from; n <= to; ++n) {
        char buffer[16];
        texts.emplace_back(buffer, writeDecimal(buffer, n, digits));
    }
    return texts;
}

std::vector<Text> characters(std::string_view list) {
    std::vector<Text> texts;
    for (int n = 0; !nthCharacter(list, n).empty(); ++n) texts.emplace_back(nthCharacter(list, n));
    return texts;
}

// The lunar label's format, code by code: every name each code can give.
TextPattern lunarPattern(std::string_view format) {
    TextPattern pattern;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            switch (format[++i]) {
                case 'Y':
                    pattern.push_back(characters(kHeavenlyStems));
                    pattern.push_back(characters(kEarthlyBranches));
                    continue;
                case 'S':
                    pattern.push_back(characters(kZodiacAnimals));
                    continue;
                case 'M': {
                    std::vector<Text> months;
                    for (const bool leap : {false, true}) {
                        for (int month = 1; month <= 12; ++month) {
                            months.push_back(lunarMonthName(month, leap));
                        }
                    }
                    pattern.push_back(std::move(months));
                    continue;
                }
                case 'D': {
                    std::vector<Text> days;
                    for (int day = 1; day <= 30; ++day) days.push_back(lunarDayName(day));
                    pattern.push_back(std::move(days));
                    continue;
                }
                default:
                    --i;  // not a code: the '%' stands for itself
            }
        }
        // A literal character, a double-byte one whole.
        const std::size_t size =
            isGbkLeadByte(static_cast<unsigned char>(format[i])) && i + 1 < format.size() ? 2 : 1;
        pattern.push_back({Text(format.substr(i, size))});
        i += size - 1;
    }
    return pattern;
}

}  // namespace

TextPattern textPatternOf(FacePart part) {
    switch (part) {
        case FacePart::timeLabel:
            return {numbers(0, 23, 1), {":"}, numbers(0, 59, 2), {":"}, numbers(0, 59, 2)};
        case FacePart::weekdayLabel: {
            std::vector<Text> names;
            for (int weekday = 1; weekday <= 7; ++weekday) names.push_back(weekdayTextOf(weekday));
            return {names};
        }
        case FacePart::dateLabel:
            // Years of four digits: the system's clock goes on to 30827, but a clock set
            // beyond 9999 is no case to shrink every date for.
            return {numbers(1, 9, 1),
                    numbers(0, 9, 1),
                    numbers(0, 9, 1),
                    numbers(0, 9, 1),
                    {"-"},
                    numbers(1, 12, 2),
                    {"-"},
                    numbers(1, 31, 2)};
        case FacePart::lunarLabel:
            return lunarPattern(kLunarLabelFormat);
        default:
            return {};
    }
}

Text widestText(const TextPattern& pattern, const TextWidth& width) {
    Text widest;
    for (const std::vector<Text>& choices : pattern) {
        const auto wider = [&width](const Text& a, const Text& b) { return width(a) < width(b); };
        if (!choices.empty()) widest += *std::max_element(choices.begin(), choices.end(), wider);
    }
    return widest;
}

int fittingHeight(int nominal, int available, const std::function<int(int height)>& widthAt) {
    if (nominal <= 1) return nominal;
    const int width = widthAt(nominal);
    if (width <= available) return nominal;
    // Widths grow about in proportion to the height: start there, then step to the exact one,
    // since hinting rounds each glyph's advance on its own.
    int height = std::clamp(static_cast<int>(static_cast<long long>(nominal) * available / width),
                            1, nominal - 1);
    while (height > 1 && widthAt(height) > available) --height;
    while (height + 1 < nominal && widthAt(height + 1) <= available) ++height;
    return height;
}

}  // namespace deskclock
