#!/usr/bin/env python3
"""Computes the Chinese calendar tables of the clock and writes clockface/lunar/lunar_tables.h.

The tables hold, for each lunar year 1900..2100, the lengths of its months and its leap month,
and for each Gregorian year 1900..2100 the day of February of the Start of Spring (立春). They
come from astronomy (tools/lunar/astronomy.py: new moons, the Sun's apparent longitude, Delta T)
and the calendar's rules (tools/lunar/calendar_rules.py), reckoned in China Standard Time
(UTC+8), with the few named exceptions below.

  python3 tools/lunar/generate_tables.py            write the header
  python3 tools/lunar/generate_tables.py --check    exit 1 unless the header is exactly the output
  python3 tools/lunar/generate_tables.py --events   also print the events near midnight

Only the standard library is used, and the output depends on nothing but this code, so any
machine writes the same bytes.
"""
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches; the script's own folder
# is on the import path, so its neighbours import by name

import astronomy
import calendar_rules as rules

FIRST_YEAR = 1900
LAST_YEAR = 2100
HEADER = "clockface/lunar/lunar_tables.h"
NEAR_MIDNIGHT_SECONDS = 600


class NamedException:
    """A month whose first day in the published calendars differs from the computed one.

    `computed_day` is the day of the new moon at UTC+8 by this generator, `published_day` the
    day the published calendars begin the month on. `holds(moon)` checks that the exception
    is what its reason says, so a change to the astronomy that moves the new moon fails the
    generator instead of keeping a stale exception.
    """

    def __init__(self, name, computed_day, published_day, reason, holds):
        self.name = name
        self.computed_day = astronomy.days_from_civil(*computed_day)
        self.published_day = astronomy.days_from_civil(*published_day)
        self.reason = reason
        self.holds = holds


def _on_published_day_in_beijing_mean_time(exception, moon):
    return rules.Event(moon.kind, moon.jde, rules.BEIJING_MEAN_TIME_OFFSET).day == exception.published_day


# Delta T after 2050 is a forecast. The Espenak-Meeus extrapolation used here is larger than
# today's trend, and published forecasts differ by tens of seconds by the 2050s and by
# minutes by 2100, so a new moon this close to midnight has no computed day.
FORECAST_MARGIN_SECONDS = 60


def _within_forecast_margin(exception, moon):
    seconds = moon.seconds_from_midnight()
    return (abs(seconds) < FORECAST_MARGIN_SECONDS
            and exception.published_day == moon.day + (1 if seconds < 0 else -1))


# Before 1929 the almanacs were reckoned in Beijing local mean time (UTC+7:45:40). Where a
# new moon fell in the 14 min 20 s between midnight in Beijing and midnight at UTC+8, the
# almanac starts the month a day earlier.
_BEIJING_REASON = "the almanac of that year was reckoned in Beijing mean time"
_FORECAST_REASON = ("Delta T decides the day; lunar-javascript, ICU and the widely copied "
                    "table have the later day")
NAMED_EXCEPTIONS = (
    NamedException("month 10 of 1914 begins 1914-11-17", (1914, 11, 18), (1914, 11, 17),
                   _BEIJING_REASON, _on_published_day_in_beijing_mean_time),
    NamedException("lunar new year 1916 is 1916-02-03", (1916, 2, 4), (1916, 2, 3),
                   _BEIJING_REASON, _on_published_day_in_beijing_mean_time),
    NamedException("month 10 of 1920 begins 1920-11-10", (1920, 11, 11), (1920, 11, 10),
                   _BEIJING_REASON, _on_published_day_in_beijing_mean_time),
    NamedException("month 9 of 2057 begins 2057-09-29", (2057, 9, 28), (2057, 9, 29),
                   _FORECAST_REASON, _within_forecast_margin),
)
# Not exceptions:
# - The new moon at 00:06 UTC+8 on 1906-04-24 is 23:52 on 04-23 in Beijing mean time, but the
#   almanac of 1906 begins month 4 on 04-24, as UTC+8 gives.
# - 1900 and 1901 (from the first day of lunar year 1900, 1900-01-31): no new moon, principal
#   term or Start of Spring falls in the Beijing mean time gap, and lunar-javascript, ICU and
#   the widely copied table agree with UTC+8 on every day.
# - The new moon at 23:59:40 UTC+8 on 2097-08-07 is also within the forecast margin. Here
#   lunar-javascript and ICU begin month 7 on 08-07, as computed, and only the widely copied
#   table has 08-08, so the computed day stands. (A footnote to the Hong Kong Observatory's
#   tables flags the new moons of 2057-09-28, 2089-09-04 and 2097-08-07 as the uncertain ones.)


def compute_events(offset_seconds):
    """New moons, principal terms and Starts of Spring around the tables' span."""
    first = astronomy.days_from_civil(FIRST_YEAR - 2, 11, 1)
    last = astronomy.days_from_civil(LAST_YEAR + 2, 3, 1)
    return (rules.new_moons(first, last, offset_seconds),
            rules.principal_terms(FIRST_YEAR - 1, LAST_YEAR + 1, offset_seconds),
            rules.spring_starts(FIRST_YEAR, LAST_YEAR, offset_seconds))


def apply_exceptions(moons):
    """The new moons' days at UTC+8 with the named exceptions applied."""
    days = [m.day for m in moons]
    for exception in NAMED_EXCEPTIONS:
        moon = next(m for m in moons if m.day == exception.computed_day)
        if not exception.holds(exception, moon):
            raise RuntimeError("exception '%s' no longer holds" % exception.name)
        days[days.index(moon.day)] = exception.published_day
    return days


def build_tables(moon_days, term_events, spring_days):
    """(year words, spring days, lunar years): the header's data, from the days of the events."""
    solstices = [t.day for t in term_events if t.longitude == 270]
    months = rules.build_months(moon_days, solstices, [t.day for t in term_events])
    years = rules.lunar_years(months, FIRST_YEAR, LAST_YEAR)
    words = []
    for year in range(FIRST_YEAR, LAST_YEAR + 1):
        word = 0
        leap_number = 0
        for i, month in enumerate(years[year]):
            if month.length == 30:
                word |= 1 << i
            if month.leap:
                leap_number = month.number
        words.append(word | leap_number << 13)
    spring = []
    for day in spring_days:
        _, month, day_of_month = astronomy.civil_from_days(day)
        if month != 2:
            raise RuntimeError("a Start of Spring outside February")
        spring.append(day_of_month)
    return words, spring, years


def year_days(word):
    count = 13 if word >> 13 else 12
    return sum(29 + (word >> i & 1) for i in range(count))


def self_check(words, years):
    """Facts every correct table must show; a wrong series or rule breaks one of them."""
    if abs(astronomy.true_new_moon_jde(-283) - 2443192.65118) > 1e-5:  # Meeus, example 49.a
        raise RuntimeError("new moon series")
    first = years[FIRST_YEAR][0]
    if astronomy.civil_from_days(first.start) != (1900, 1, 31):
        raise RuntimeError("lunar year 1900 must begin on 1900-01-31")
    for year, word in zip(range(FIRST_YEAR, LAST_YEAR + 1), words):
        if year_days(word) not in (353, 354, 355, 383, 384, 385):
            raise RuntimeError("lunar year %d has %d days" % (year, year_days(word)))


def near_midnight_notes(moons, terms, springs, moon_days, words, spring):
    """Each event within ten minutes of midnight, and whether its side of midnight matters:
    the tables are built again with the event on the other day and compared."""
    notes = []
    spring_days = [s.day for s in springs]
    for event in sorted(moons + terms + springs, key=lambda e: e.jde):
        seconds = event.seconds_from_midnight()
        if abs(seconds) > NEAR_MIDNIGHT_SECONDS:
            continue
        other_day = event.day - 1 if seconds >= 0 else event.day + 1
        if event.kind == "new moon":
            if event.day not in moon_days:
                notes.append("%s  %+4ds  %-22s %s" % (
                    event.local_text(), round(seconds), event.kind,
                    "named exception: the month begins the day %s" % (
                        "before" if seconds >= 0 else "after")))
                continue
            shifted = sorted(other_day if d == event.day else d for d in moon_days)
            other = build_tables(shifted, terms, spring_days)
        elif event.kind == "principal term":
            shifted_terms = [_Shifted(t, other_day) if t is event else t for t in terms]
            other = build_tables(moon_days, shifted_terms, spring_days)
        else:
            other = build_tables(moon_days, terms,
                                [other_day if d == event.day else d for d in spring_days])
        decides = other[0] != words or other[1] != spring
        what = event.kind
        if event.kind == "principal term":
            what = "principal term %d deg" % event.longitude
        notes.append("%s  %+4ds  %-22s %s" % (
            event.local_text(), round(seconds), what,
            "decides the tables" if decides else "no effect on the tables"))
    return notes


class _Shifted:
    """A principal term moved to another day, for the near-midnight comparison."""

    def __init__(self, event, day):
        self.longitude = event.longitude
        self.day = day


def render(words, spring, notes, exception_notes):
    out = [
        "// Generated by tools/lunar/generate_tables.py; do not edit.",
        "// Regenerate: python3 tools/lunar/generate_tables.py",
        "// Check:      python3 tools/lunar/generate_tables.py --check",
        "// clang-format off",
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
        out.append("    0x%05X,  // %d: %s (%d days)%s" % (word, year, lengths, year_days(word), leap))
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
    out += ["}};", "", "// Named exceptions, where the published calendars are followed:"]
    out += ["//   " + note for note in exception_notes]
    out += ["//", "// Events within ten minutes of midnight at UTC+8, and whether their side of midnight"]
    out += ["// changes the tables:"]
    out += ["//   " + note for note in notes]
    out += ["", "}  // namespace deskclock", ""]
    return "\n".join(out)


def generate():
    moons, terms, springs = compute_events(rules.CST_OFFSET)
    moon_days = apply_exceptions(moons)
    words, spring, years = build_tables(moon_days, terms, [s.day for s in springs])
    self_check(words, years)
    notes = near_midnight_notes(moons, terms, springs, moon_days, words, spring)
    exception_notes = []
    for exception in NAMED_EXCEPTIONS:
        moon = next(m for m in moons if m.day == exception.computed_day)
        exception_notes.append("%s: new moon %s UTC+8" % (exception.name, moon.local_text()))
        if exception.holds is _on_published_day_in_beijing_mean_time:
            beijing = rules.Event(moon.kind, moon.jde, rules.BEIJING_MEAN_TIME_OFFSET)
            exception_notes.append("  (%s Beijing mean time); %s." % (beijing.local_text(), exception.reason))
        else:
            exception_notes.append("  (%+d s from midnight); %s." % (round(moon.seconds_from_midnight()), exception.reason))
    return render(words, spring, notes, exception_notes), notes


def write_or_check(argv, header, tool, generate):
    """A generator's command line: writes `header` (a path from the project root) with what
    `generate()` gives (text, notes); with --check, says whether the file is that text (the
    output of `tool`) instead; with --events, prints the notes too."""
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    path = os.path.join(root, header)
    text, notes = generate()
    if "--events" in argv:
        print("\n".join(notes))
    if "--check" in argv:
        with open(path, encoding="utf-8") as f:
            if f.read() != text:
                print("%s is not the output of %s" % (header, tool))
                return 1
        print("%s matches %s" % (header, tool))
        return 0
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    print("wrote %s" % header)
    return 0


def main(argv):
    return write_or_check(argv, HEADER, "tools/lunar/generate_tables.py", generate)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
