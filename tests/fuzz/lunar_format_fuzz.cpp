// The lunar text with any format bytes on any date of the range. The first two bytes of the
// input choose the date, the rest is the format.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "clockface/lunar/lunar_calendar.h"
#include "clockface/lunar/lunar_texts.h"
#include "fuzz_support.h"
#include "tests/support/gbk_text.h"

namespace deskclock::fuzz {
namespace {

using namespace std::chrono;

constexpr sys_days kFirst =
    year{kFirstLunarDate.year} / kFirstLunarDate.month / kFirstLunarDate.day;
constexpr sys_days kLast = year{kLastLunarDate.year} / kLastLunarDate.month / kLastLunarDate.day;
constexpr int kRangeDays = (kLast - kFirst).count() + 1;

GregorianDate dateOf(std::uint16_t choice) {
    const year_month_day date{kFirst + days{choice % kRangeDays}};
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day()))};
}

// Every occurrence of `code` replaced from left to right, going on behind each replacement.
std::string replaceAll(std::string text, std::string_view code, std::string_view replacement) {
    for (std::size_t at = text.find(code); at != std::string::npos;
         at = text.find(code, at + replacement.size())) {
        text.replace(at, code.size(), replacement);
    }
    return text;
}

// The seven passes in their order, each code's text taken from a format of that code alone.
// A plain byte search finds the same codes as the program's character-wise scan as long as
// the text is well formed, since '%' is never the second byte of a character.
std::string referenceText(const GregorianDate& date, std::string_view format) {
    std::string text(format.empty() ? kDefaultLunarFormat : format);
    for (const char code : std::string_view("YSMDymd")) {
        const std::string pattern{'%', code};
        text = replaceAll(std::move(text), pattern, formatLunarText(date, pattern));
    }
    return text;
}

}  // namespace
}  // namespace deskclock::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace deskclock;
    if (size < 2) return 0;
    const GregorianDate date = fuzz::dateOf(static_cast<std::uint16_t>(data[0] | data[1] << 8));
    const std::string_view format(reinterpret_cast<const char*>(data + 2), size - 2);
    fuzz::require(isInLunarRange(date), "the chosen date lies in the range");

    const Text text = formatLunarText(date, format);
    if (!format.empty() && format.find('%') == std::string_view::npos) {
        fuzz::require(text == format, "a format without '%' comes back unchanged");
    }
    if (deskclock::testing::isWellFormedGbk(format)) {
        fuzz::require(deskclock::testing::isWellFormedGbk(text),
                      "a well-formed format gives a well-formed text");
        fuzz::require(text == fuzz::referenceText(date, format),
                      "the codes are replaced pass by pass, in their order");
    }
    return 0;
}
