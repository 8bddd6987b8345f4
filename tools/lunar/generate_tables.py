#!/usr/bin/env python3
"""Computes the Chinese calendar tables of the clock and writes clockface/lunar/lunar_tables.h.

The tables hold, for each lunar year 1901..2048, the lengths of its months and its leap month,
and for each Gregorian year 1901..2048 the day of February of the Start of Spring (立春). They
come from astronomy (tools/lunar/astronomy.py: new moons, the Sun's apparent longitude, Delta T)
and the calendar's rules (tools/lunar/calendar_rules.py), reckoned in China Standard Time
(UTC+8), with the few named almanac exceptions below.

  python3 tools/lunar/generate_tables.py            write the header
  python3 tools/lunar/generate_tables.py --check    exit 1 unless the header is exactly the output
  python3 tools/lunar/generate_tables.py --events   also print the events near midnight

Only the standard library is used, and the output depends on nothing but this code, so any
machine writes the same bytes.
"""
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import astronomy  # noqa: E402
import calendar_rules as rules  # noqa: E402

FIRST_YEAR = 1901
LAST_YEAR = 2048
HEADER = "clockface/lunar/lunar_tables.h"
NEAR_MIDNIGHT_SECONDS = 600


class AlmanacException:
    """A month whose first day in the published almanac differs from the UTC+8 reckoning.

    Before 1929 the almanacs were reckoned in Beijing local mean time (UTC+7:45:40). Where a
    new moon fell in the 14 min 20 s between midnight in Beijing and midnight at UTC+8, the
    almanac starts the month a day earlier. The generator checks that each exception is just
    that: a new moon on `computedDay` at UTC+8 that falls on `almanacDay` in Beijing mean time.
    """

    def __init__(self, name, computedDay, almanacDay, reason):
        self.name = name
        self.computedDay = astronomy.daysFromCivil(*computedDay)
        self.almanacDay = astronomy.daysFromCivil(*almanacDay)
        self.reason = reason


_BEIJING_REASON = "the almanac of that year was reckoned in Beijing mean time"
ALMANAC_EXCEPTIONS = (
    AlmanacException("month 10 of 1914 begins 1914-11-17", (1914, 11, 18), (1914, 11, 17),
                     _BEIJING_REASON),
    AlmanacException("lunar new year 1916 is 1916-02-03", (1916, 2, 4), (1916, 2, 3),
                     _BEIJING_REASON),
    AlmanacException("month 10 of 1920 begins 1920-11-10", (1920, 11, 11), (1920, 11, 10),
                     _BEIJING_REASON),
)
# Not an exception: the new moon at 00:06 UTC+8 on 1906-04-24 is 23:52 on 04-23 in Beijing
# mean time, but the almanac of 1906 begins month 4 on 04-24, as UTC+8 gives.


def computeEvents(offsetSeconds):
    """New moons, principal terms and Starts of Spring around the tables' span."""
    first = astronomy.daysFromCivil(FIRST_YEAR - 2, 11, 1)
    last = astronomy.daysFromCivil(LAST_YEAR + 2, 3, 1)
    return (rules.newMoons(first, last, offsetSeconds),
            rules.principalTerms(FIRST_YEAR - 1, LAST_YEAR + 1, offsetSeconds),
            rules.springStarts(FIRST_YEAR, LAST_YEAR, offsetSeconds))


def applyExceptions(moons):
    """The new moons' days at UTC+8 with the almanac exceptions applied."""
    days = [m.day for m in moons]
    for exception in ALMANAC_EXCEPTIONS:
        moon = next(m for m in moons if m.day == exception.computedDay)
        beijing = rules.Event(moon.kind, moon.jde, rules.BEIJING_MEAN_TIME_OFFSET)
        if beijing.day != exception.almanacDay:
            raise RuntimeError("exception '%s' is not a Beijing mean time day" % exception.name)
        days[days.index(moon.day)] = exception.almanacDay
    return days


def buildTables(moonDays, termEvents, springDays):
    """(year words, spring days, lunar years): the header's data, from the days of the events."""
    solstices = [t.day for t in termEvents if t.longitude == 270]
    months = rules.buildMonths(moonDays, solstices, [t.day for t in termEvents])
    years = rules.lunarYears(months, FIRST_YEAR, LAST_YEAR)
    words = []
    for year in range(FIRST_YEAR, LAST_YEAR + 1):
        word = 0
        leapNumber = 0
        for i, month in enumerate(years[year]):
            if month.length == 30:
                word |= 1 << i
            if month.leap:
                leapNumber = month.number
        words.append(word | leapNumber << 13)
    spring = []
    for day in springDays:
        _, month, dayOfMonth = astronomy.civilFromDays(day)
        if month != 2:
            raise RuntimeError("a Start of Spring outside February")
        spring.append(dayOfMonth)
    return words, spring, years


def yearDays(word):
    count = 13 if word >> 13 else 12
    return sum(29 + (word >> i & 1) for i in range(count))


def selfCheck(words, years):
    """Facts every correct table must show; a wrong series or rule breaks one of them."""
    if abs(astronomy.trueNewMoonJde(-283) - 2443192.65118) > 1e-5:  # Meeus, example 49.a
        raise RuntimeError("new moon series")
    first = years[FIRST_YEAR][0]
    if astronomy.civilFromDays(first.start) != (1901, 2, 19):
        raise RuntimeError("lunar year 1901 must begin on 1901-02-19")
    for year, word in zip(range(FIRST_YEAR, LAST_YEAR + 1), words):
        if yearDays(word) not in (353, 354, 355, 383, 384, 385):
            raise RuntimeError("lunar year %d has %d days" % (year, yearDays(word)))


def nearMidnightNotes(moons, terms, springs, moonDays, words, spring):
    """Each event within ten minutes of midnight, and whether its side of midnight matters:
    the tables are built again with the event on the other day and compared."""
    notes = []
    springDays = [s.day for s in springs]
    for event in sorted(moons + terms + springs, key=lambda e: e.jde):
        seconds = event.secondsFromMidnight()
        if abs(seconds) > NEAR_MIDNIGHT_SECONDS:
            continue
        otherDay = event.day - 1 if seconds >= 0 else event.day + 1
        if event.kind == "new moon":
            if event.day not in moonDays:
                notes.append("%s  %+4ds  %-22s %s" % (
                    event.localText(), round(seconds), event.kind,
                    "almanac exception: the month begins the day before"))
                continue
            shifted = sorted(otherDay if d == event.day else d for d in moonDays)
            other = buildTables(shifted, terms, springDays)
        elif event.kind == "principal term":
            shiftedTerms = [_Shifted(t, otherDay) if t is event else t for t in terms]
            other = buildTables(moonDays, shiftedTerms, springDays)
        else:
            other = buildTables(moonDays, terms,
                                [otherDay if d == event.day else d for d in springDays])
        decides = other[0] != words or other[1] != spring
        what = event.kind
        if event.kind == "principal term":
            what = "principal term %d deg" % event.longitude
        notes.append("%s  %+4ds  %-22s %s" % (
            event.localText(), round(seconds), what,
            "decides the tables" if decides else "no effect on the tables"))
    return notes


class _Shifted:
    """A principal term moved to another day, for the near-midnight comparison."""

    def __init__(self, event, day):
        self.longitude = event.longitude
        self.day = day


def render(words, spring, notes, exceptionNotes):
    out = [
        "// Generated by tools/lunar/generate_tables.py; do not edit.",
        "// Regenerate: python3 tools/lunar/generate_tables.py",
        "// Check:      python3 tools/lunar/generate_tables.py --check",
        "//",
        "// The Chinese calendar for the lunar years %d..%d and the Start of Spring of the" % (FIRST_YEAR, LAST_YEAR),
        "// Gregorian years %d..%d, computed from new moons and the Sun's apparent longitude" % (FIRST_YEAR, LAST_YEAR),
        "// (VSOP87D, Meeus' new moon series, IAU 1980 nutation, Espenak-Meeus Delta T) in China",
        "// Standard Time (UTC+8): a month begins on the day of a new moon, the month holding the",
        "// winter solstice is month 11, and in a year from one month 11 to the next with 13 months",
        "// the first month without a principal term (the Sun at a multiple of 30 deg) is the leap",
        "// month, repeating the number of the month before it.",
        "#pragma once",
        "",
        "#include <array>",
        "#include <cstdint>",
        "",
        "namespace deskclock {",
        "",
        "inline constexpr int kFirstTableYear = %d;" % FIRST_YEAR,
        "inline constexpr int kTableYearCount = %d;" % (LAST_YEAR - FIRST_YEAR + 1),
        "",
        "// One word per lunar year from kFirstTableYear. Bit i is set when the year's month i",
        "// (0-based, in order of occurrence, a leap month directly after the month it repeats) has",
        "// 30 days and clear when it has 29; bits 13..16 hold the leap month's number, 0 for none.",
        "inline constexpr std::array<std::uint32_t, kTableYearCount> kLunarYearTable{{",
    ]
    for year, word in zip(range(FIRST_YEAR, LAST_YEAR + 1), words):
        count = 13 if word >> 13 else 12
        lengths = " ".join(str(29 + (word >> i & 1)) for i in range(count))
        leap = " leap %d" % (word >> 13) if word >> 13 else ""
        out.append("    0x%05X,  // %d: %s (%d days)%s" % (word, year, lengths, yearDays(word), leap))
    out += [
        "}};",
        "",
        "// The day of February on which the Start of Spring (the Sun at 315 deg) falls at UTC+8,",
        "// for each Gregorian year from kFirstTableYear.",
        "inline constexpr std::array<std::uint8_t, kTableYearCount> kSpringStartDay{{",
    ]
    for i in range(0, len(spring), 10):
        row = ", ".join(str(d) for d in spring[i:i + 10])
        out.append("    %s,  // %d.." % (row, FIRST_YEAR + i))
    out += ["}};", "", "// Almanac exceptions (before 1929), where the published almanac is followed:"]
    out += ["//   " + note for note in exceptionNotes]
    out += ["//", "// Events within ten minutes of midnight at UTC+8, and whether their side of midnight"]
    out += ["// changes the tables:"]
    out += ["//   " + note for note in notes]
    out += ["", "}  // namespace deskclock", ""]
    return "\n".join(out)


def generate():
    moons, terms, springs = computeEvents(rules.CST_OFFSET)
    moonDays = applyExceptions(moons)
    words, spring, years = buildTables(moonDays, terms, [s.day for s in springs])
    selfCheck(words, years)
    notes = nearMidnightNotes(moons, terms, springs, moonDays, words, spring)
    exceptionNotes = []
    for exception in ALMANAC_EXCEPTIONS:
        moon = next(m for m in moons if m.day == exception.computedDay)
        beijing = rules.Event(moon.kind, moon.jde, rules.BEIJING_MEAN_TIME_OFFSET)
        exceptionNotes.append("%s: new moon %s UTC+8," % (exception.name, moon.localText()))
        exceptionNotes.append("  %s Beijing mean time; %s." % (beijing.localText(), exception.reason))
    return render(words, spring, notes, exceptionNotes), notes


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    path = os.path.join(root, HEADER)
    text, notes = generate()
    if "--events" in argv:
        print("\n".join(notes))
    if "--check" in argv:
        with open(path, encoding="utf-8") as f:
            if f.read() != text:
                print("%s is not the output of tools/lunar/generate_tables.py" % HEADER)
                return 1
        print("%s matches tools/lunar/generate_tables.py" % HEADER)
        return 0
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    print("wrote %s" % HEADER)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
