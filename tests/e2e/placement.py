"""Where the clock stands: each pos on two screen sizes, a drag by the rule, display scaling
(a prefix with LogPixels set), and display mode changes inside a Wine virtual desktop."""
import datetime
import difflib
import os
import re
import time

from .checks import shown_seconds
from .clock import ClockUnderTest
from .registry import case
from .screen import (CENTRE, CORNER, DATE_LABEL, DESKTOP, LABELS, LUNAR_LABEL, RULE, SEE_THROUGH,
                     TIME_LABEL, TOP, WEEKDAY_LABEL, WHITE, drag, label_pixels, label_text,
                     read_chinese_from_screen, read_label, rule_point, scaled, scaled_rect,
                     window_origin)
from .robustness import hold_open
from .session import Session, check, wait_until


def placement(build, screen, places):
    """For each (pos, expected top-left): the clock opens there on a screen of `screen`."""
    for pos, expected in places:
        with Session(screen=screen) as s, ClockUnderTest(s, build) as clock:
            if pos is not None:
                clock.write_config(f"[config]\npos={pos}\n")
            process, window = clock.start()
            origin = window_origin(clock.probe())
            check(origin == expected, f"{screen} pos {pos!r}: window at {origin}, expected {expected}")
            check(clock.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")


@case(labels=("codepage",))
def placement_1920(build):
    placement(build, (1920, 1080), ((None, CENTRE), ("1", TOP), ("2", CORNER), ("01", CENTRE),
                                    ("3", (1, 50)), ("4", (1627, 50)), ("5", (1, 943)),
                                    ("100,200", (100, 200)), ("5000,-40", (1628, 0))))


@case()
def placement_1366(build):
    placement(build, (1366, 768), ((None, (537, 340)), ("1", (537, 5)), ("2", (1073, 631)),
                                   ("3", (1, 50)), ("4", (1073, 50)), ("5", (1, 631)),
                                   ("-50, 700", (0, 681)), ("6", (537, 340))))


@case()
def drag_by_rule(build):
    """Pressing on the rule and moving drags the window; pressing on the time does not."""
    with Session() as s, ClockUnderTest(s, build) as clock:
        process, window = clock.start()
        x, y = window_origin(clock.probe())
        drag(x + 12, y + 20)  # on the time text
        check(window_origin(clock.probe()) == (x, y), "a press on the time text moved the window")
        drag(*rule_point((x, y)))
        moved = window_origin(clock.probe())
        check(moved == (x + 60, y + 40), f"dragging the rule moved the window to {moved}")
        check(clock.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")


def scaling(build, dpi):
    """At `dpi` the clock is its 96-dpi layout scaled by dpi/96: size, place for each pos,
    components and fonts; drawn sharp on a see-through background."""
    size = (scaled(292, dpi), scaled(87, dpi))
    centred = ((1920 - size[0]) // 2, (1080 - size[1]) // 2)
    places = ((None, centred), ("1", (centred[0], scaled(5, dpi))),
              ("2", (1920 - size[0] - scaled(1, dpi), 1080 - size[1] - scaled(50, dpi))))
    labels = [scaled_rect(r, dpi) for r in (TIME_LABEL, WEEKDAY_LABEL, DATE_LABEL, LUNAR_LABEL)]
    rule = scaled_rect(RULE, dpi)
    with Session(dpi=dpi) as s, ClockUnderTest(s, build) as clock:
        for pos, expected in places:
            clock.write_config(f"[config]\npos={pos}\n" if pos else "[config]\n")
            process, window = clock.start()
            info = clock.probe()
            check(info.get("screen_dpi") == str(dpi), f"the prefix runs at {info.get('screen_dpi')} dpi")
            origin = window_origin(info, size)
            check(origin == expected, f"{dpi} dpi pos {pos!r}: window at {origin}, expected {expected}")
            seen = {rect for _, rect, visible, _ in info["children"] if visible}
            for rect in labels + [rule]:
                check(rect in seen, f"{dpi} dpi: no component at {rect}; there are {sorted(seen)}")

            def texts_shown(shot):
                return all(label_pixels(shot, origin, label).count(WHITE) >= 10 for label in labels)

            screen = wait_until(lambda: s.screenshot_when(texts_shown), 5,
                                f"{dpi} dpi: a label shows no white text")
            s.save_screenshot(f"scaling_{dpi}_pos{pos or 0}")
            pixels = screen.region(origin[0], origin[1], size[0], size[1])
            check(SEE_THROUGH not in pixels, f"{dpi} dpi: the 808080 key colour shows")
            left, top, width, height = rule
            for y in range(top - 1, top + height + 1):
                row = [screen.pixel(origin[0] + x, origin[1] + y) for x in range(left - 1, left + width + 1)]
                inside = top <= y < top + height
                check(all(p == WHITE for p in row[1:-1]) == inside and row[0] == row[-1] == DESKTOP,
                      f"{dpi} dpi: the rule is not {width}x{height} white pixels at {left},{top} (row {y})")
            on_rule = (origin[0] + left + width // 2, origin[1] + top)
            check(clock.close_with(process, window, ["Escape"], click_at=on_rule) == 0,
                  "Escape after a click on the rule did not end it with code 0")


@case()
def scaling_120(build):
    scaling(build, 120)


@case()
def scaling_144(build):
    scaling(build, 144)


@case()
def scaling_192(build):
    scaling(build, 192)


def wait_for_place(clock, desktop, expected, timeout, message):
    """Waits until the probe sees the clock's top-left on the virtual desktop at `expected`."""
    seen = {}

    def at_place():
        info = clock.probe("desktop", desktop)
        seen["origin"] = window_origin(info) if info.get("found") == "1" else None
        return seen["origin"] == expected

    wait_until(at_place, timeout, lambda: f"{message}: clock at {seen['origin']}, expected {expected}",
               interval=0.2)


@case()
def display_change(build):
    """Inside a Wine virtual desktop a probe changes the display mode, 1920x1080 to 1280x720
    and back: a clock left where its settings put it takes that place on each new screen; a
    clock the user dragged keeps its place, brought back inside the screen when it falls off."""
    big, small = ("1920", "1080"), ("1280", "720")
    runs = (  # pos, a drag from the centred place (or None), then the place after each mode
        ("2", None, (CORNER, (987, 583), CORNER)),
        (None, None, (CENTRE, (494, 316), CENTRE)),
        (None, (600, 400), ((1414, 896), (988, 633), (988, 633))),
    )
    with Session() as s, ClockUnderTest(s, build) as clock:
        for number, (pos, dragged_by, places) in enumerate(runs):
            desktop = f"clock{number}"
            clock.write_config(f"[config]\npos={pos}\n" if pos else "[config]\n")
            process = s.start("explorer", f"/desktop={desktop},{big[0]}x{big[1]}", clock.exe)
            start = CENTRE if pos is None else places[0]
            wait_for_place(clock, desktop, start, 15, f"pos {pos!r}: not opened on the virtual desktop")
            if dragged_by:
                drag(*rule_point(start), *dragged_by)
            for mode, expected in zip((None, small, big), places):
                if mode:
                    check(clock.probe("desktop", desktop, "mode", *mode).get("mode") == "0",
                          f"the mode {mode} could not be set")
                wait_for_place(clock, desktop, expected, 10,
                               f"pos {pos!r}, dragged by {dragged_by}, mode {mode or big}")
            s.save_screenshot(f"display_change_{number}")
            code = clock.close_with(process, None, ["Escape"], click_at=rule_point(expected))
            check(code is not None, "Escape after a click on the rule did not end the clock")


# --- the user's own size ----------------------------------------------------------------------

def started_face(s, clock, dpi, config):
    """Starts the clock with `config` on a screen of `dpi` (its size from the layout at
    that dpi); waits until every label shows white text. Gives the process, the window, the
    probe's report, the origin and that screen."""
    size = (scaled(292, dpi), scaled(87, dpi))
    labels = [scaled_rect(r, dpi) for r in LABELS]
    clock.write_config(config)
    process, window = clock.start()
    info = clock.probe()
    origin = window_origin(info, size)

    def texts_shown(shot):  # small glyphs are mostly smoothed edges: any ink counts
        return all(sum(p != DESKTOP for p in label_pixels(shot, origin, label)) >= 10
                   for label in labels)

    screen = wait_until(lambda: s.screenshot_when(texts_shown), 5, f"{config!r}: a label shows no text")
    return process, window, info, origin, screen


def read_digits(origin, label):
    return read_label(origin, label, "-c", "tessedit_char_whitelist=0123456789:-").strip()


@case(timeout=400)
def scale_setting(build):
    """scale= sizes the whole face as a display scaling does, from the monitor's dpi: exact
    sizes, the texts read back, no key colour showing."""
    for screen_dpi, scale in ((96, 50), (96, 150), (96, 400), (144, 150)):
        dpi = (screen_dpi * scale + 50) // 100
        size = (scaled(292, dpi), scaled(87, dpi))
        time_label, weekday, date, lunar = (scaled_rect(r, dpi) for r in LABELS)
        with Session(dpi=None if screen_dpi == 96 else screen_dpi) as s, ClockUnderTest(s, build) as clock:
            process, window, info, origin, screen = started_face(s, clock, dpi, f"[config]\nscale={scale}\n")
            s.save_screenshot(f"scale_{screen_dpi}_{scale}")
            where = f"scale {scale} at {screen_dpi} dpi"
            check(origin == ((1920 - size[0]) // 2, (1080 - size[1]) // 2), f"{where}: not centred")
            check(SEE_THROUGH not in screen.region(*origin, *size), f"{where}: the 808080 key colour shows")
            before = label_text(clock.probe(), time_label)
            seen = read_digits(origin, time_label)
            after = label_text(clock.probe(), time_label)
            check(re.fullmatch(r"\d{1,2}:\d\d:\d\d", seen)
                  and shown_seconds(before) <= shown_seconds(seen) <= shown_seconds(after),
                  f"{where}: the time reads {seen!r}, shown from {before} to {after}")
            check(read_digits(origin, date) == label_text(info, date), f"{where}: the date reads wrong")
            check(read_chinese_from_screen(origin, weekday) == label_text(info, weekday),
                  f"{where}: the weekday reads wrong")
            if scale > 50:  # Chinese characters 8 pixels high are beyond OCR
                text, seen = label_text(info, lunar), read_chinese_from_screen(origin, lunar)
                # OCR takes a character for a like one now and then (丙 for 内): most must read.
                check(difflib.SequenceMatcher(None, text, seen).ratio() >= 0.8,
                      f"{where}: the lunar date reads {seen!r}, not {text!r}")
            check(clock.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")


# A fixed day, so that both clocks show the same date texts.
SAME_DAY = datetime.datetime(2024, 3, 9, 10, 0, 0)


@case()
def scale_150_is_144_dpi(build):
    """scale=150 on a 96-dpi screen is, pixel for pixel, the clock of a 144-dpi screen (the
    time, which moves on between the two starts, aside)."""
    faces = []
    for screen_dpi, config in ((96, "[config]\nscale=150\n"), (144, "[config]\n")):
        with Session(dpi=None if screen_dpi == 96 else screen_dpi, fake_time=SAME_DAY) as s, \
                ClockUnderTest(s, build) as clock:
            process, window, info, origin, screen = started_face(s, clock, 144, config)
            width, height = scaled(292, 144), scaled(87, 144)
            left, top, time_width, time_height = scaled_rect(TIME_LABEL, 144)
            faces.append(([screen.pixel(origin[0] + x, origin[1] + y) for y in range(height)
                           for x in range(width)
                           if not (left <= x < left + time_width and top <= y < top + time_height)],
                          sorted(child[1] for child in info["children"])))
            check(clock.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")
    check(faces[0][1] == faces[1][1], f"the components differ: {faces[0][1]} and {faces[1][1]}")
    differing = sum(a != b for a, b in zip(faces[0][0], faces[1][0]))
    check(differing == 0, f"{differing} pixels differ from the 144-dpi clock")


# --- a place that stays -------------------------------------------------------------------------

def config_bytes(clock):
    with open(os.path.join(clock.folder, "config.ini"), "rb") as f:
        return f.read()


def write_config_bytes(clock, data):
    with open(os.path.join(clock.folder, "config.ini"), "wb") as f:
        f.write(data)


def dragged(clock, by=(-300, -200)):
    """Drags the clock by its rule; gives its new top-left."""
    origin = window_origin(clock.probe())
    drag(*rule_point(origin), *by)
    moved = window_origin(clock.probe())
    check(moved == (origin[0] + by[0], origin[1] + by[1]), f"the drag took the clock to {moved}")
    return moved


def with_pos(data, place):
    return re.sub(rb"^pos=.*?(\r?)$", b"pos=%d,%d\\1" % place, data, count=1, flags=re.M)


USERS_FILE = "; 我的时钟\r\n[config]\r\nremember=1\r\n\r\nTime_color=FF0000\r\npos=2\r\n; end".encode("gbk")


@case(timeout=300)
def remember_place(build):
    """remember=1: a drag rewrites only the pos line and the next start is there; without it
    a drag leaves config.ini byte for byte."""
    with Session() as s, ClockUnderTest(s, build) as clock:
        write_config_bytes(clock, USERS_FILE)
        process, window = clock.start()
        moved = dragged(clock)
        expected = with_pos(USERS_FILE, moved)
        check(expected != USERS_FILE, "the test's own edit changed nothing")
        wait_until(lambda: config_bytes(clock) != USERS_FILE, 5, "config.ini was not written")
        check(config_bytes(clock) == expected, f"config.ini is now {config_bytes(clock)!r}")
        check(sorted(os.listdir(clock.folder)) == ["clock.exe", "config.ini"], "files left beside it")
        check(clock.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")
        process, window = clock.start()
        check(window_origin(clock.probe()) == moved, "the next start is not where the clock was left")
        check(clock.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")

        without = USERS_FILE.replace(b"remember=1", b"remember=0")
        write_config_bytes(clock, without)
        process, window = clock.start()
        dragged(clock)
        time.sleep(1)  # nothing to wait for: the file must stay as it is
        check(config_bytes(clock) == without, "a drag without remember=1 changed config.ini")
        check(clock.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")


@case(timeout=300)
def remember_loses_nothing(build):
    """With remember=1 a drag loses nothing: a read-only config.ini and one an editor holds
    open (the new file written, its replacement refused) stay whole, and the clock stays where
    it was put; a config.ini replaced during the run keeps the new text, its pos line changed."""
    with Session() as s, ClockUnderTest(s, build) as clock:
        path = os.path.join(clock.folder, "config.ini")
        for how in ("read-only", "hold-shared"):
            write_config_bytes(clock, USERS_FILE)
            if how == "read-only":
                os.chmod(path, 0o444)  # Wine shows a file without write permission as read-only
            holder = hold_open(clock, path, how) if how != "read-only" else None
            process, window = clock.start()
            moved = dragged(clock)
            time.sleep(1)  # nothing to wait for: the file must stay as it is
            if holder:
                holder.stdin.close()
                holder.wait(timeout=10)
            os.chmod(path, 0o644)
            check(config_bytes(clock) == USERS_FILE, f"{how}: config.ini changed")
            check(sorted(os.listdir(clock.folder)) == ["clock.exe", "config.ini"], f"{how}: files left beside it")
            check(window_origin(clock.probe()) == moved, f"{how}: the clock did not stay where it was put")
            check(clock.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")
            process, window = clock.start()
            check(window_origin(clock.probe()) == CORNER, f"{how}: the next start does not read the old file")
            check(clock.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")

        write_config_bytes(clock, USERS_FILE)
        process, window = clock.start()
        edited = "[config]\nlunar_color=00FF00\npos=1\nremember=1\n; 改过了\n".encode("gbk")
        write_config_bytes(clock, edited)  # the user saves a new version while it runs
        moved = dragged(clock)
        wait_until(lambda: config_bytes(clock) != edited, 5, "config.ini was not written")
        check(config_bytes(clock) == with_pos(edited, moved), f"config.ini is now {config_bytes(clock)!r}")
        check(clock.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")
