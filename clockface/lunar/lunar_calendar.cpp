// Placeholder until the calendar tables land: the box takes dates and formats, but every
// date reads as lunar month 1, day 1 of a 甲子 year.
#include "clockface/lunar/lunar_calendar.h"

namespace deskclock {

namespace {
int dayNumber(const GregorianDate& d) { return d.year * 10000 + d.month * 100 + d.day; }
}  // namespace

bool isInLunarRange(const GregorianDate& date) {
    return dayNumber(date) >= dayNumber(kFirstLunarDate) && dayNumber(date) <= dayNumber(kLastLunarDate);
}
LunarDate toLunarDate(const GregorianDate&) { return LunarDate{1, false, 1}; }
StemBranch yearStemBranch(const GregorianDate&) { return StemBranch{0, 0}; }
Text lunarMonthName(int, bool) { return "M"; }
Text lunarDayName(int) { return "D"; }
Text zodiacName(int) { return "Z"; }
Text formatLunarText(const GregorianDate& date, std::string_view format) {
    return concatTexts({"L", format, decimalText(date.year)});
}

LunarCalendar::LunarCalendar(const DateTime& creationTime) { setDateTime(creationTime); }

void LunarCalendar::setDateTime(const DateTime& dateTime) {
    const GregorianDate date{dateTime.year, dateTime.month, dateTime.day};
    if (!isInLunarRange(date)) return;
    currentDate_ = date;
    render();
}

void LunarCalendar::setFormatText(std::string_view format) {
    formatText_ = Text(format);
    render();
}

void LunarCalendar::render() {
    if (currentDate_) renderedText_ = formatLunarText(*currentDate_, formatText_);
}

}  // namespace deskclock
