"""Texts and code pages (the test command runs these under 936 and 1252): Chinese glyphs read
back by OCR, a folder named in the system's code page, and the day's almanac in the tooltip."""
import datetime
import os
import shutil
import time

from .checks import check_running_clock
from .clock import ClockUnderTest
from .registry import case
from .screen import (CORNER, DATE_LABEL, DESKTOP, LUNAR_LABEL, RULE, SEE_THROUGH, TIME_LABEL,
                     WEEKDAY_LABEL, WHITE, WINDOW_SIZE, label_pixels, label_text,
                     read_chinese_from_screen, rule_point, scaled, scaled_rect, window_origin)
from .session import Failure, Session, check, move_pointer, run, wait_until

RED, BLUE = (255, 0, 0), (0, 0, 255)


@case(labels=("codepage",))
def chinese_text(build):
    """The weekday and the lunar date are drawn in Chinese glyphs, not boxes, whatever the
    system's code page: read back by OCR."""
    with Session() as s, ClockUnderTest(s, build) as clock:
        process, window = clock.start()
        info = clock.probe()
        origin = window_origin(info)
        weekday = label_text(info, WEEKDAY_LABEL)
        lunar = label_text(info, LUNAR_LABEL)
        s.save_screenshot(f"chinese_text_{clock.code_page()}")
        check(read_chinese_from_screen(origin, WEEKDAY_LABEL) == weekday,
              f"the weekday on screen does not read {weekday}")
        # The lunar text's animal sits between brackets; the characters either side of them
        # (the year and the month) must read back.
        seen = read_chinese_from_screen(origin, LUNAR_LABEL)
        check(lunar[:3] in seen and lunar[6:8] in seen,
              f"the lunar date on screen reads {seen!r}, not {lunar!r}")
        check(clock.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")


# Per ANSI code page: folders named with bytes that another code page's rule would misread,
# and the name of the executable. 936: the last character of the folder and the executable's
# first have a second byte 0x5C (a backslash). 1252: "é\\" read by GBK's rule is one
# character, which would put config.ini one folder up.
NON_ASCII_FOLDERS = {
    936: (("桌面时钟", "乗数据"), "乗clock.exe"),
    1252: (("Horloge", "Café"), "clock.exe"),
}


@case(labels=("codepage",))
def non_ascii_folder(build):
    """clock.exe in a folder named in the system's code page finds its own config.ini, not
    the decoy one folder up."""
    with Session() as s, ClockUnderTest(s, build) as clock:
        names, executable = NON_ASCII_FOLDERS[clock.code_page()]
        assert "乗".encode("gbk")[1:] == b"\\" and "é\\".encode("cp1252")[0] in range(0x81, 0xFF)
        parent = os.path.join(clock.folder, *names[:-1])
        folder = os.path.join(parent, names[-1])
        os.makedirs(folder)
        clock.exe = os.path.join(folder, executable)
        shutil.copy(os.path.join(build, "app", "clock.exe"), clock.exe)
        with open(os.path.join(folder, "config.ini"), "wb") as f:
            f.write(b"[config]\r\npos=2\r\nTime_color=FF0000\r\nlunar_color=0000FF\r\n")
        with open(os.path.join(parent, "config.ini"), "wb") as f:
            f.write(b"[config]\r\npos=1\r\nTime_color=00FF00\r\n")
        check_running_clock(clock, (RED, WHITE, WHITE, BLUE), CORNER)


# The tooltip on 2026-12-13 (a Sunday, 冬月初五, six days after 大雪).
ALMANAC_DAY = datetime.datetime(2026, 12, 13, 10, 0, 0)
ALMANAC_LINES = ["2026年12月13日 星期日",
                 "农历冬月初五 · 丙午年 庚子月 辛酉日 · 属马",
                 "大雪 12月7日 · 冬至 12月22日（9天后）",
                 "距冬至还有 9 天"]


def tip_info(clock):
    """The clock's tooltip as clock_probe.exe reports it: visible, rect and its lines."""
    info = {"lines": []}
    for line in clock.probe_tool("tip").stdout.splitlines():
        key, _, value = line.partition("=")
        if key == "line":
            info["lines"].append(value)
        else:
            info[key] = value
    return info


def check_almanac_tip(build, dpi=None):
    """Resting the pointer on the time opens the system's tooltip with the day's almanac, read
    back as its window text and seen on the screen; it closes when the pointer leaves, and the
    clock stays as it was: not activated, its background still see-through."""
    time_label = scaled_rect(TIME_LABEL, dpi) if dpi else TIME_LABEL
    size = (scaled(WINDOW_SIZE[0], dpi), scaled(WINDOW_SIZE[1], dpi)) if dpi else WINDOW_SIZE
    with Session(fake_time=ALMANAC_DAY, dpi=dpi) as s, ClockUnderTest(s, build) as clock:
        process, window = clock.start()
        info = clock.probe()
        origin = window_origin(info, size)
        check(tip_info(clock).get("visible") == "0", "the tooltip shows before any hover")
        # A glyph's pixel: where the background is see-through, the pointer is the desktop's.
        left, top, width, height = time_label
        shot = wait_until(lambda: s.screenshot_when(
            lambda sc: WHITE in label_pixels(sc, origin, time_label)), 5, "no time on screen")
        x, y = next((origin[0] + left + i % width, origin[1] + top + i // width)
                    for i, p in enumerate(label_pixels(shot, origin, time_label)) if p == WHITE)
        move_pointer(x, y)
        tip = wait_until(lambda: (lambda t: t if t.get("visible") == "1" else None)(tip_info(clock)),
                         10, "no tooltip opened over the time")
        check(tip["lines"] == ALMANAC_LINES, f"the tooltip reads {tip['lines']}")
        # The manifest's common controls 6: the system's current tooltip.
        check("common-controls" in tip.get("controls", "") and "_6.0." in tip["controls"],
              f"the clock runs common controls {tip.get('controls')!r}, not version 6")
        tl, tt, tw, th = map(int, tip["rect"].split(","))

        def tip_drawn(screen):
            pixels = screen.region(tl, tt, tw, th)
            background = max(set(pixels), key=pixels.count)
            return background != DESKTOP and sum(p != background for p in pixels) > 200

        wait_until(lambda: s.screenshot_when(tip_drawn), 5, "the tooltip is not drawn on the screen")
        s.save_screenshot(f"almanac_tip_{dpi or 96}dpi_{clock.code_page()}")
        after = clock.probe()
        check(after.get("foreground") == info.get("foreground"), "the tooltip activated the clock")
        check(after.get("exstyle") == info.get("exstyle") and after.get("key") == info.get("key"),
              "the clock's styles or colour key changed")
        move_pointer(5, 5)
        wait_until(lambda: tip_info(clock).get("visible") == "0", 10,
                   "the tooltip stayed after the pointer left")
        screen = s.screenshot()
        check(SEE_THROUGH not in screen.region(origin[0], origin[1], *size),
              "the 808080 key colour shows")
        check(clock.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")


@case(labels=("codepage",))
def almanac_tip(build):
    """The day's almanac in the tooltip over the time, under code pages 936 and 1252."""
    check_almanac_tip(build)


@case()
def almanac_tip_144(build):
    """The tooltip at 144 dpi."""
    check_almanac_tip(build, dpi=144)


def ink_box(screen, origin, rect):
    """The rectangle (left, top, right, bottom, in the window) that a text's drawn pixels span
    within its label: every pixel that is not the desktop's colour."""
    left, top, width, height = rect
    points = [(x, y) for y in range(top, top + height) for x in range(left, left + width)
              if screen.pixel(origin[0] + x, origin[1] + y) != DESKTOP]
    check(points, f"nothing drawn in the label at {rect}")
    xs, ys = [x for x, _ in points], [y for _, y in points]
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def grid(box, columns, rows):
    """Points spread evenly inside a box, a sixth of a step in from its edges."""
    left, top, right, bottom = box
    return [(left + (right - left) * (2 * i + 1) // (2 * columns),
             top + (bottom - top) * (2 * j + 1) // (2 * rows))
            for j in range(rows) for i in range(columns)]


def check_almanac_by_place(build, dpi):
    """Resting the pointer anywhere on a text's drawn extent (its strokes or the see-through
    pixels between them) or by the rule opens the almanac; on the empty area it never does;
    a click on a see-through pixel reaches what lies below the clock."""
    def sized(rect):
        return scaled_rect(rect, dpi)
    size = (scaled(WINDOW_SIZE[0], dpi), scaled(WINDOW_SIZE[1], dpi))
    labels = [sized(r) for r in (TIME_LABEL, WEEKDAY_LABEL, DATE_LABEL, LUNAR_LABEL)]
    with Session(fake_time=ALMANAC_DAY, dpi=dpi) as s, ClockUnderTest(s, build) as clock:
        process, window = clock.start()
        origin = window_origin(clock.probe(), size)
        screen = wait_until(lambda: s.screenshot_when(lambda sc: all(
            WHITE in label_pixels(sc, origin, label) for label in labels)), 5, "no texts on screen")
        inks = [ink_box(screen, origin, label) for label in labels]
        # 8 points on each text, 4 along the rule: 36 places a user may rest on.
        rule_left, rule_top, rule_width, _ = sized(RULE)
        spots = [p for box in inks for p in grid(box, 4, 2)]
        spots += [(rule_left + rule_width * k // 5, rule_top) for k in range(1, 5)]
        away = (origin[0] + 1, origin[1] + 1)  # the window's corner: inside, but empty

        def tip_visible():
            return tip_info(clock).get("visible") == "1"

        misses = []
        for x, y in spots:
            move_pointer(origin[0] + x, origin[1] + y)
            try:
                wait_until(tip_visible, 4, "no tip")
            except Failure:
                misses.append((x, y))
            move_pointer(*away)
            wait_until(lambda: not tip_visible(), 4, f"the tip stayed after leaving {x},{y}")
        check(len(misses) <= 1, f"{dpi} dpi: no almanac at {misses} of {len(spots)} places")
        s.save_screenshot(f"almanac_by_place_{dpi}dpi")

        # The empty area: the corners, between the rows away from the rule, between the time
        # and the weekday, beside the date's text.
        time_ink, weekday_ink, date_ink, _ = inks
        empty = [(1, 1), (size[0] - 2, size[1] - 2),
                 ((time_ink[2] + weekday_ink[0]) // 2, (time_ink[1] + time_ink[3]) // 2),
                 (size[0] // 2, rule_top - scaled(8, dpi)),
                 (date_ink[0] // 2, (date_ink[1] + date_ink[3]) // 2)]
        for x, y in empty:
            move_pointer(origin[0] + x, origin[1] + y)
            time.sleep(1.5)  # a tick, the hover time and more: nothing to wait for
            check(not tip_visible(), f"{dpi} dpi: the almanac opened on the empty area at {x},{y}")

        # What is under the pointer for the X server: a see-through pixel is not the clock's,
        # the rule is; a click there leaves the clock where it was.
        def window_under(x, y):
            move_pointer(origin[0] + x, origin[1] + y)
            fields = dict(line.split("=", 1) for line in
                          run(["xdotool", "getmouselocation", "--shell"]).stdout.split())
            return fields.get("WINDOW")
        check(window_under(*empty[2]) != window, "a see-through pixel is the clock's for the mouse")
        check(window_under(rule_left + rule_width // 2, rule_top) == window,
              "the rule is not the clock's for the mouse")
        move_pointer(origin[0] + empty[2][0], origin[1] + empty[2][1])
        run(["xdotool", "click", "1"])
        check(window_origin(clock.probe(), size) == origin, "a click on a see-through pixel moved it")
        check(clock.close_with(process, window, ["Escape"],
                               click_at=(origin[0] + rule_left + rule_width // 2,
                                         origin[1] + rule_top)) == 0, "Escape did not end it")


@case(labels=("codepage",), timeout=300)
def almanac_by_place(build):
    """The almanac where the pointer rests on the texts and the rule, at 96 dpi."""
    check_almanac_by_place(build, 96)


@case(timeout=300)
def almanac_by_place_144(build):
    """The same at 144 dpi."""
    check_almanac_by_place(build, 144)


def reader_view(clock):
    """What clock_probe.exe reader reports: the window's name and visibility, and each child's
    class, place, visibility and name, as a screen reader in another process gets them."""
    view = {"objects": []}
    for line in clock.probe_tool("reader").stdout.splitlines():
        key, _, value = line.partition("=")
        if key == "object":
            cls, place, invisible, name = value.split("|", 3)
            view["objects"].append((cls, place, invisible == "1", name))
        else:
            view[key] = value
    return view


@case(labels=("codepage",))
def screen_reader(build):
    """A screen reader (MSAA, from another process) reads the window as the sentence it shows and
    each text's object as its text; the rule has no name; the timer, the lunar box and the
    spare label are invisible and unnamed. The same after midnight, with the new day's texts."""
    days = [("星期六", "2026-12-12", "丙午年(马)冬月初四"), ("星期日", "2026-12-13", "丙午年(马)冬月初五")]
    with Session(fake_time=datetime.datetime(2026, 12, 12, 23, 59, 40)) as s, \
            ClockUnderTest(s, build) as clock:
        process, window = clock.start()
        for weekday, date, lunar in days:
            def consistent():
                """A reading in which the name and the objects show the same second, of this day."""
                view = reader_view(clock)
                shown = [o for o in view["objects"] if not o[2]]
                names = [o[3] for o in shown]
                if len(names) != 5 or names[1:] != [weekday, "", date, lunar]:
                    return None
                return view if view.get("name") == " ".join(n for n in names if n) else None
            view = wait_until(consistent, 40, lambda: f"the reader gets {reader_view(clock)}, "
                              f"not the sentence of {date}")
            check(view.get("invisible") == "0", "the window is presented as invisible")
            hidden = [o for o in view["objects"] if o[2]]
            check(len(hidden) == 3 and all(o[3] == "" for o in hidden),
                  f"the undrawn components are not invisible and unnamed: {hidden}")
        check(clock.close_with(process, window, ["Escape"],
                               click_at=rule_point(window_origin(clock.probe()))) == 0,
              "Escape did not end it")
