"""Texts and code pages (the test command runs these under 936 and 1252): Chinese glyphs read
back by OCR, and a folder named in the system's code page."""
import os
import shutil

from .checks import check_running_clock
from .clock import ClockUnderTest
from .registry import case
from .screen import CORNER, LUNAR_LABEL, WEEKDAY_LABEL, WHITE, label_text, read_chinese_from_screen, window_origin
from .session import Session, check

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
