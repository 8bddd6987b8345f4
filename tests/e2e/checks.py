"""Checks that more than one subject uses: the texts are current, a running clock looks as its
settings say."""
import datetime
import time

from .screen import LABELS, WEEKDAY_LABEL, DATE_LABEL, LUNAR_LABEL, TIME_LABEL, WEEKDAYS, WHITE
from .screen import label_pixels, label_text, window_origin
from .session import check, wait_until


def shown_seconds(text):
    hours, minutes, seconds = map(int, text.split(":"))
    return hours * 3600 + minutes * 60 + seconds


def seconds_of_day(moment):
    local = datetime.datetime.fromtimestamp(moment)
    return local.hour * 3600 + local.minute * 60 + local.second


def check_texts(info, asked_from, asked_until):
    """The time label holds a time between a second before the probe started and its end;
    the other labels hold today's texts."""
    shown = label_text(info, TIME_LABEL)
    earliest, latest = seconds_of_day(asked_from - 1), seconds_of_day(asked_until)
    value = shown_seconds(shown)
    within = (earliest <= value <= latest if earliest <= latest
              else value >= earliest or value <= latest)  # across midnight
    check(within, f"time label shows {shown}, not a time between the probe's start and end")
    today = datetime.datetime.fromtimestamp(asked_until)
    if today.hour or today.minute or today.second > 2:  # the other texts change at midnight
        check(label_text(info, WEEKDAY_LABEL) == WEEKDAYS[today.weekday()], "wrong weekday")
        check(label_text(info, DATE_LABEL) == f"{today:%Y-%m-%d}", "wrong date")
    check("年(" in label_text(info, LUNAR_LABEL), "no lunar text")
    return shown


def painted(s, origin, colours, least=10):
    """Waits until every label shows at least `least` pixels of its colour (a label of the
    desktop's colour shows none); gives that screen."""
    seen = {}

    def missing():
        return [label for label, colour in zip(LABELS, colours)
                if label_pixels(seen["screen"], origin, label).count(colour) < least]

    def screen_with_texts():
        seen["screen"] = s.screenshot()
        return seen["screen"] if not missing() else None

    return wait_until(screen_with_texts, 5,
                      lambda: f"labels at {missing()} show no text in their colours {colours}")


def check_running_clock(clock, colours, place):
    """Starts the clock in its folder; its texts are current, each label is drawn in
    its colour (and, when not white, in no white), the window stands at `place`; Escape ends
    it with exit code 0."""
    process, window = clock.start()
    try:
        asked = time.time()
        info = clock.probe()
        check_texts(info, asked, time.time())
        origin = window_origin(info)
        check(origin == place, f"window at {origin}, expected {place}")
        screen = painted(clock.session, origin, colours)
        for label, colour in zip(LABELS, colours):
            check(colour == WHITE or WHITE not in label_pixels(screen, origin, label),
                  f"label at {label} has white in it")
        check(clock.close_with(process, window, ["Escape"]) == 0, "Escape did not end it with code 0")
    finally:
        if process.poll() is None:  # a failed check left it running: the next row needs it gone
            process.kill()
            process.wait()
