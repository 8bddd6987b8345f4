"""The time: changing on the system's second, the last day of the lunar tables (with a faked
wall clock), the time zone that TZ names."""
import datetime
import time
from zoneinfo import ZoneInfo

from .checks import shown_seconds
from .clock import ClockUnderTest
from .registry import case
from .screen import DATE_LABEL, DESKTOP, LUNAR_LABEL, TIME_LABEL, WHITE, label_pixels, label_text, window_origin
from .session import Session, check, wait_until


@case()
def on_the_second(build):
    """Started half-way through a second, the clock still changes its time text just after
    each start of the system's second, and the screen follows."""
    with Session() as s, ClockUnderTest(s, build) as clock:
        process, window = clock.start(at_millisecond=500)
        time.sleep(1.0)  # past the first second, which starts at the phase of the start
        flips = clock.flips(6)
        check(len(flips) >= 5, f"only {len(flips)} changes of the time in 6 s: {flips}")
        seen = sorted(f[1] for f in flips)
        # Under Wine on a busy machine a flip can come some ms late; a tick left at the phase
        # of the start would come near 500 ms, or anywhere else, every time.
        check(seen[len(seen) // 2] <= 30 and seen[-2] <= 100,
              f"flips seen at {seen} ms into the second")
        check(all(0 <= f[3] <= 100 for f in flips), f"the screen did not follow the text: {flips}")
        steps = [(shown_seconds(b[0]) - shown_seconds(a[0])) % 86400 for a, b in zip(flips, flips[1:])]
        check(all(step == 1 for step in steps), f"a second was skipped or shown twice: {flips}")
        check(clock.close_with(process, window, ["Escape"]) == 0, "Escape did not end it with code 0")


@case()
def lunar_range_end(build):
    """The last day of the lunar tables, 2100-12-31, shows its lunar date; at midnight the line
    clears rather than keep a stale date, and a clock started after the range shows an empty
    lunar line, not the layout's placeholder date."""
    # Time enough before midnight for Wine to start and the clock to show the last day.
    start = datetime.datetime(2100, 12, 31, 23, 59, 30)
    with Session(fake_time=start) as s, ClockUnderTest(s, build) as clock:
        process, window = clock.start()
        info = clock.probe()
        check(label_text(info, DATE_LABEL) == "2100-12-31", f"date {label_text(info, DATE_LABEL)!r}")
        lunar = label_text(info, LUNAR_LABEL)
        check(lunar == "庚申年(猴)腊月初一", f"lunar label on 2100-12-31 shows {lunar!r}")
        origin = window_origin(info)
        check(WHITE in label_pixels(s.screenshot(), origin, LUNAR_LABEL), "no lunar text on screen")
        s.save_screenshot("lunar_last_day")

        def probe_on_new_year():
            found = clock.probe()
            return found if label_text(found, DATE_LABEL) == "2101-01-01" else None

        info = wait_until(probe_on_new_year, 60, "the date did not reach 2101-01-01")
        lunar = label_text(info, LUNAR_LABEL)
        check(lunar == "", f"after the last day the lunar label shows {lunar!r}")
        # The label is repainted when its text is set; the screen may show it a moment later.
        wait_until(lambda: all(p == DESKTOP for p in label_pixels(s.screenshot(), origin, LUNAR_LABEL)),
                   5, "the cleared lunar label still shows pixels")
        s.save_screenshot("lunar_range_end")
        check(clock.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")

        process, window = clock.start()  # started on 2101-01-01
        info = clock.probe()
        check(label_text(info, DATE_LABEL) == "2101-01-01", f"date {label_text(info, DATE_LABEL)!r}")
        lunar = label_text(info, LUNAR_LABEL)
        check(lunar == "", f"started after the range the lunar label shows {lunar!r}")
        check(clock.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")


@case()
def time_zone_in_environment(build):
    """With TZ naming a zone, the clock shows the system's local time in that zone (Wine
    takes its zone from TZ), not UTC as the C runtime's reading of the name gives."""
    for zone in ("Asia/Shanghai", "America/New_York"):
        with Session(environment={"TZ": zone}) as s, ClockUnderTest(s, build) as clock:
            process, window = clock.start()
            info = clock.probe()
            now = datetime.datetime.now(ZoneInfo(zone))
            times = {f"{t.hour}:{t.minute:02}:{t.second:02}" for t in
                     (now + datetime.timedelta(seconds=d) for d in range(-3, 2))}
            shown = label_text(info, TIME_LABEL)
            check(shown in times, f"TZ={zone}: time label shows {shown!r}, local time is {now:%H:%M:%S}")
            check(label_text(info, DATE_LABEL) == f"{now:%Y-%m-%d}" or now.hour == 0,
                  f"TZ={zone}: date label shows {label_text(info, DATE_LABEL)!r}")
            check(clock.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")
