"""The Chinese calendar's rules over computed events: months, leap months, lunar years."""
import bisect
import math

import astronomy

CST_OFFSET = 8 * 3600  # China Standard Time, UTC+8
# Beijing local mean time, 116°25' E, which the almanacs reckoned in before 1929.
BEIJING_MEAN_TIME_OFFSET = 7 * 3600 + 45 * 60 + 40


class Event:
    """An astronomical event: its kind, its JDE and its local civil time in a zone."""

    def __init__(self, kind, jde, offset_seconds, longitude=None):
        self.kind = kind  # "new moon", "principal term", "start of spring"
        self.jde = jde
        self.longitude = longitude
        self.offset_seconds = offset_seconds
        self.local_jd = astronomy.jde_to_local(jde, offset_seconds)
        self.day = math.floor(self.local_jd + 0.5) - 2440588  # days since 1970-01-01

    def seconds_from_midnight(self):
        """Signed seconds to the nearest local midnight (negative: just before it)."""
        seconds = (self.local_jd + 0.5 - math.floor(self.local_jd + 0.5)) * 86400.0
        return seconds if seconds < 43200 else seconds - 86400.0

    def local_text(self):
        y, m, d = astronomy.civil_from_days(self.day)
        s = (self.local_jd + 0.5 - math.floor(self.local_jd + 0.5)) * 86400.0
        s = int(round(s))
        return "%04d-%02d-%02d %02d:%02d:%02d" % (y, m, d, s // 3600, s // 60 % 60, s % 60)


def new_moons(first_days, last_days, offset_seconds):
    """Every new moon whose local day lies in [first_days, last_days]."""
    jd_first = first_days + 2440587.5
    k = math.floor((jd_first - 2451550.09766) / 29.530588861) - 1
    moons = []
    while True:
        event = Event("new moon", astronomy.true_new_moon_jde(k), offset_seconds)
        k += 1
        if event.day < first_days:
            continue
        if event.day > last_days:
            return moons
        moons.append(event)


def principal_terms(first_year, last_year, offset_seconds):
    """The Sun at each multiple of 30° from the winter solstice of first_year - 1 to the
    winter solstice of last_year."""
    terms = []
    jde = astronomy.days_from_civil(first_year - 1, 12, 22) + 2440587.5
    longitude = 270
    while True:
        jde = astronomy.solar_term_jde(longitude, jde)
        event = Event("principal term", jde, offset_seconds, longitude)
        terms.append(event)
        y, m, _ = astronomy.civil_from_days(event.day)
        if longitude == 270 and y == last_year:
            return terms
        longitude = (longitude + 30) % 360
        jde += 30.4


def spring_starts(first_year, last_year, offset_seconds):
    """The Start of Spring, the Sun at 315°, of each year."""
    return [Event("start of spring",
                  astronomy.solar_term_jde(315, astronomy.days_from_civil(y, 2, 4) + 2440587.5),
                  offset_seconds, 315)
            for y in range(first_year, last_year + 1)]


class Month:
    def __init__(self, start, number, leap):
        self.start = start  # local day, days since 1970-01-01
        self.number = number
        self.leap = leap
        self.length = None


def build_months(moon_days, solstices, term_days):
    """Numbered months from month 11 of the first solstice's year to that of the last.

    moon_days: sorted local days of new moons; solstices: local days of successive winter
    solstices; term_days: local days of every principal term in between.
    A month runs from the day of one new moon to the day before the next. The month that
    holds the winter solstice is month 11. A year from one month 11 to the next with 13
    months has a leap month: the first of its months that holds no principal term, which
    repeats the number of the month before it.
    """
    terms = sorted(term_days)

    def month11_start(solstice_day):
        return moon_days[bisect.bisect_right(moon_days, solstice_day) - 1]

    def holds_term(start, end):
        i = bisect.bisect_left(terms, start)
        return i < len(terms) and terms[i] < end

    months = []
    for first, last in zip(solstices, solstices[1:]):
        begin, end = month11_start(first), month11_start(last)
        starts = moon_days[bisect.bisect_left(moon_days, begin):bisect.bisect_left(moon_days, end)]
        bounds = starts + [end]
        leap_index = None
        if len(starts) == 13:
            leap_index = next(i for i in range(13) if not holds_term(bounds[i], bounds[i + 1]))
        elif len(starts) != 12:
            raise RuntimeError("a year of %d months" % len(starts))
        number = 10
        for i, start in enumerate(starts):
            leap = i == leap_index
            if not leap:
                number = number % 12 + 1
            months.append(Month(start, number, leap))
    ends = [m.start for m in months[1:]] + [month11_start(solstices[-1])]
    for month, end in zip(months, ends):
        month.length = end - month.start
        if month.length not in (29, 30):
            raise RuntimeError("a month of %d days" % month.length)
    return months


def lunar_years(months, first_year, last_year):
    """{year: [months of the lunar year from its month 1 to the month before the next 1]}."""
    first_months = [i for i, m in enumerate(months) if m.number == 1 and not m.leap]
    years = {}
    for a, b in zip(first_months, first_months[1:]):
        y, _, _ = astronomy.civil_from_days(months[a].start)
        if first_year <= y <= last_year:
            years[y] = months[a:b]
    missing = set(range(first_year, last_year + 1)) - set(years)
    if missing:
        raise RuntimeError("lunar years not covered: %s" % sorted(missing))
    return years
