"""The Chinese calendar's rules over computed events: months, leap months, lunar years."""
import bisect
import math

import astronomy

CST_OFFSET = 8 * 3600  # China Standard Time, UTC+8
# Beijing local mean time, 116°25' E, which the almanacs reckoned in before 1929.
BEIJING_MEAN_TIME_OFFSET = 7 * 3600 + 45 * 60 + 40


class Event:
    """An astronomical event: its kind, its JDE and its local civil time in a zone."""

    def __init__(self, kind, jde, offsetSeconds, longitude=None):
        self.kind = kind  # "new moon", "principal term", "start of spring"
        self.jde = jde
        self.longitude = longitude
        self.offsetSeconds = offsetSeconds
        self.localJd = astronomy.jdeToLocal(jde, offsetSeconds)
        self.day = math.floor(self.localJd + 0.5) - 2440588  # days since 1970-01-01

    def secondsFromMidnight(self):
        """Signed seconds to the nearest local midnight (negative: just before it)."""
        seconds = (self.localJd + 0.5 - math.floor(self.localJd + 0.5)) * 86400.0
        return seconds if seconds < 43200 else seconds - 86400.0

    def localText(self):
        y, m, d = astronomy.civilFromDays(self.day)
        s = (self.localJd + 0.5 - math.floor(self.localJd + 0.5)) * 86400.0
        s = int(round(s))
        return "%04d-%02d-%02d %02d:%02d:%02d" % (y, m, d, s // 3600, s // 60 % 60, s % 60)


def newMoons(firstDays, lastDays, offsetSeconds):
    """Every new moon whose local day lies in [firstDays, lastDays]."""
    jdFirst = firstDays + 2440587.5
    k = math.floor((jdFirst - 2451550.09766) / 29.530588861) - 1
    moons = []
    while True:
        event = Event("new moon", astronomy.trueNewMoonJde(k), offsetSeconds)
        k += 1
        if event.day < firstDays:
            continue
        if event.day > lastDays:
            return moons
        moons.append(event)


def principalTerms(firstYear, lastYear, offsetSeconds):
    """The Sun at each multiple of 30° from the winter solstice of firstYear - 1 to the
    winter solstice of lastYear."""
    terms = []
    jde = astronomy.daysFromCivil(firstYear - 1, 12, 22) + 2440587.5
    longitude = 270
    while True:
        jde = astronomy.solarTermJde(longitude, jde)
        event = Event("principal term", jde, offsetSeconds, longitude)
        terms.append(event)
        y, m, _ = astronomy.civilFromDays(event.day)
        if longitude == 270 and y == lastYear:
            return terms
        longitude = (longitude + 30) % 360
        jde += 30.4


def springStarts(firstYear, lastYear, offsetSeconds):
    """The Start of Spring, the Sun at 315°, of each year."""
    return [Event("start of spring",
                  astronomy.solarTermJde(315, astronomy.daysFromCivil(y, 2, 4) + 2440587.5),
                  offsetSeconds, 315)
            for y in range(firstYear, lastYear + 1)]


class Month:
    def __init__(self, start, number, leap):
        self.start = start  # local day, days since 1970-01-01
        self.number = number
        self.leap = leap
        self.length = None


def buildMonths(moonDays, solstices, termDays):
    """Numbered months from month 11 of the first solstice's year to that of the last.

    moonDays: sorted local days of new moons; solstices: local days of successive winter
    solstices; termDays: local days of every principal term in between.
    A month runs from the day of one new moon to the day before the next. The month that
    holds the winter solstice is month 11. A year from one month 11 to the next with 13
    months has a leap month: the first of its months that holds no principal term, which
    repeats the number of the month before it.
    """
    terms = sorted(termDays)

    def month11Start(solsticeDay):
        return moonDays[bisect.bisect_right(moonDays, solsticeDay) - 1]

    def holdsTerm(start, end):
        i = bisect.bisect_left(terms, start)
        return i < len(terms) and terms[i] < end

    months = []
    for first, last in zip(solstices, solstices[1:]):
        begin, end = month11Start(first), month11Start(last)
        starts = moonDays[bisect.bisect_left(moonDays, begin):bisect.bisect_left(moonDays, end)]
        bounds = starts + [end]
        leapIndex = None
        if len(starts) == 13:
            leapIndex = next(i for i in range(13) if not holdsTerm(bounds[i], bounds[i + 1]))
        elif len(starts) != 12:
            raise RuntimeError("a year of %d months" % len(starts))
        number = 10
        for i, start in enumerate(starts):
            leap = i == leapIndex
            if not leap:
                number = number % 12 + 1
            months.append(Month(start, number, leap))
    ends = [m.start for m in months[1:]] + [month11Start(solstices[-1])]
    for month, end in zip(months, ends):
        month.length = end - month.start
        if month.length not in (29, 30):
            raise RuntimeError("a month of %d days" % month.length)
    return months


def lunarYears(months, firstYear, lastYear):
    """{year: [months of the lunar year from its month 1 to the month before the next 1]}."""
    firstMonths = [i for i, m in enumerate(months) if m.number == 1 and not m.leap]
    years = {}
    for a, b in zip(firstMonths, firstMonths[1:]):
        y, _, _ = astronomy.civilFromDays(months[a].start)
        if firstYear <= y <= lastYear:
            years[y] = months[a:b]
    missing = set(range(firstYear, lastYear + 1)) - set(years)
    if missing:
        raise RuntimeError("lunar years not covered: %s" % sorted(missing))
    return years
