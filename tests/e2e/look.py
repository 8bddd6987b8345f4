"""How the clock looks: each text in its colour, the white rule, the see-through background,
and in a typeface of the user's."""
import datetime
import difflib
import re

from .checks import painted, shown_seconds
from .clock import ClockUnderTest
from .registry import case
from .screen import (BACKGROUND_POINTS, DESKTOP, LABELS, SEE_THROUGH, TIME_LABEL, WHITE,
                     label_pixels, label_text, read_chinese_from_screen, read_label, rgb,
                     scaled_rect, window_origin)
from .session import Session, check, wait_until


@case(labels=("codepage",))
def see_through_and_colours(build):
    """Each text in its own colour, the rule white, everything else shows the desktop."""
    colours = {"Time_color": "FF0000", "week_color": "00FF00", "year_color": "0000FF",
               "lunar_color": "FFFF00"}
    with Session() as s, ClockUnderTest(s, build) as clock:
        clock.write_config("[config]\n" + "".join(f"{k}={v}\n" for k, v in colours.items()))
        process, window = clock.start()
        info = clock.probe()
        origin = window_origin(info)
        screen = painted(s, origin, [rgb(v) for v in colours.values()])
        s.save_screenshot("colours")
        for label in LABELS:
            check(SEE_THROUGH not in label_pixels(screen, origin, label),
                  f"label at {label} shows the 808080 key colour")
        row = [screen.pixel(origin[0] + x, origin[1] + 46) for x in range(0, 292)]
        check(all(p == WHITE for p in row[8:273]), "the rule is not white over columns 8-272")
        check(row[7] == DESKTOP and row[273] == DESKTOP, "the rule is wider than 265 pixels")
        for x, y in BACKGROUND_POINTS:
            check(screen.pixel(origin[0] + x, origin[1] + y) == DESKTOP,
                  f"pixel {x},{y} of the window is not see-through")
        check(info.get("layered") == "1" and info.get("key") == "0x808080"
              and info.get("flags") == "1", f"colour key not set: {info}")
        check(clock.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")


@case()
def invisible_time_colour(build):
    """Time_color 808080 is the key colour: the time cannot be seen."""
    with Session() as s, ClockUnderTest(s, build) as clock:
        clock.write_config("[config]\nTime_color=808080\n")
        process, window = clock.start()
        origin = window_origin(clock.probe())
        # Painted once the other texts show; the time is then all desktop.
        screen = painted(s, origin, (DESKTOP, WHITE, WHITE, WHITE))
        pixels = label_pixels(screen, origin, TIME_LABEL)
        check(all(p != WHITE for p in pixels), "white pixels where the time should be invisible")
        check(pixels.count(DESKTOP) > 0.9 * len(pixels), "the time label is not see-through")
        check(clock.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")


# A day in a leap month, late in it: 庚子年(鼠)闰四月廿七, as wide as lunar texts get, with a
# wide time and date beside it.
WIDE_DAY = datetime.datetime(2020, 6, 18, 20, 8, 8)


@case(timeout=300)
def own_typeface(build):
    """font= with another Chinese face and with a Latin-only one: every text reads back (no
    boxes: the weekday and lunar date take a face with their glyphs), none is clipped on the
    widest texts of a faked day (each reads back whole), and the labels do not overlap."""
    for face in ("Droid Sans Fallback", "DejaVu Sans"):
        with Session(fake_time=WIDE_DAY) as s, ClockUnderTest(s, build) as clock:
            # At 150%, where OCR reads these faces' smaller characters reliably.
            clock.write_config(f"[config]\nfont={face}\nscale=150\n")
            process, window = clock.start()
            info = clock.probe()
            origin = window_origin(info, (438, 131))
            time_label, weekday_label, date_label, lunar_label = (scaled_rect(r, 144) for r in LABELS)
            wait_until(lambda: s.screenshot_when(lambda shot: all(
                label_pixels(shot, origin, label).count(WHITE) >= 10 for label in
                (time_label, weekday_label, date_label, lunar_label))), 5, f"{face}: a label shows no text")
            s.save_screenshot(f"typeface_{face.replace(' ', '_')}")
            rects = [rect for _, rect, visible, _ in info["children"] if visible]
            for i, a in enumerate(rects):
                for b in rects[i + 1:]:
                    check(a[0] + a[2] <= b[0] or b[0] + b[2] <= a[0] or a[1] + a[3] <= b[1]
                          or b[1] + b[3] <= a[1], f"{face}: components {a} and {b} overlap")
            # A text clipped, or broken onto a line below, loses characters at one end: the
            # texts read back whole.
            before = label_text(clock.probe(), time_label)
            seen = read_label(origin, time_label, "-c", "tessedit_char_whitelist=0123456789:").strip()
            after = label_text(clock.probe(), time_label)
            check(re.fullmatch(r"\d{1,2}:\d\d:\d\d", seen)
                  and shown_seconds(before) <= shown_seconds(seen) <= shown_seconds(after),
                  f"{face}: the time reads {seen!r}, shown from {before} to {after}")
            date = read_label(origin, date_label, "-c", "tessedit_char_whitelist=0123456789-").strip()
            check(date == label_text(info, date_label) == "2020-06-18", f"{face}: the date reads {date!r}")
            weekday = read_chinese_from_screen(origin, weekday_label)
            check(weekday == label_text(info, weekday_label) == "星期四", f"{face}: the weekday reads {weekday!r}")
            lunar, seen = label_text(info, lunar_label), read_chinese_from_screen(origin, lunar_label)
            check(lunar == "庚子年(鼠)闰四月廿七", f"the faked day's lunar text is {lunar!r}")
            # OCR takes a small character for a like one now and then (庆 for 庚); a clipped
            # one it does not read at all, so every character must be there.
            check(len(seen) == len(lunar) and difflib.SequenceMatcher(None, lunar, seen).ratio() >= 0.8,
                  f"{face}: the lunar date reads {seen!r}")
            check(clock.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")
