"""Texts and code pages (the test command runs these under 936 and 1252): Chinese glyphs read
back by OCR, a folder named in the system's code page, and the day's almanac in the tooltip."""
import datetime
import os
import shutil

from .checks import check_running_clock
from .clock import ClockUnderTest
from .registry import case
from .screen import (CORNER, DESKTOP, LUNAR_LABEL, SEE_THROUGH, TIME_LABEL, WEEKDAY_LABEL, WHITE,
                     WINDOW_SIZE, label_pixels, label_text, read_chinese_from_screen, scaled,
                     scaled_rect, window_origin)
from .session import Session, check, move_pointer, run, wait_until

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
