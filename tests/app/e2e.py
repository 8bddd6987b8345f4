#!/usr/bin/env python3
"""End-to-end runs of clock.exe under Wine on a virtual X display, checked from the screen,
from what the window system reports (clock_probe.exe) and from the exit code.

  e2e.py --build DIR CASE     CASE is one of the functions named case_* below

Each case copies clock.exe into a fresh folder (with a config.ini when the case needs one),
starts a virtual display of the size it needs, runs the clock and looks at it.
"""
import argparse
import datetime
import os
import shutil
import subprocess
import sys
import tempfile
import time

DESKTOP = (0x3A, 0x6E, 0xA5)  # the root window's colour: what see-through pixels show
WHITE = (255, 255, 255)
SEE_THROUGH = (128, 128, 128)
WINDOW_SIZE = (292, 87)
# Component rectangles inside the window: left, top, width, height.
TIME_LABEL = (8, 3, 140, 40)
WEEKDAY_LABEL = (178, 3, 96, 41)
DATE_LABEL = (8, 52, 113, 32)
LUNAR_LABEL = (121, 53, 154, 24)
# Added to every display number of the tests, so that two test runs on one machine (two work
# trees, say) never share a display.
DISPLAY_OFFSET = int(os.environ.get("DESKCLOCK_DISPLAY_OFFSET", "0"))
WEEKDAYS = ["星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"]  # Monday first


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(args, **kwargs):
    # Bounded: a tool stuck on a window (xdotool's --sync waits) fails the case instead of
    # holding it until the test runner's own time limit.
    kwargs.setdefault("timeout", 60)
    return subprocess.run(args, capture_output=True, text=True, **kwargs)


class Session:
    """A virtual display of one size with a Wine server bound to it, and the clock's folder."""

    def __init__(self, build, screen=(1920, 1080), display=88):
        self.build = build
        self.screen = screen
        self.display = f":{display + DISPLAY_OFFSET}"
        self.folder = tempfile.mkdtemp(prefix="clock-e2e-")
        self.clock_exe = os.path.join(self.folder, "clock.exe")
        shutil.copy(os.path.join(build, "app", "clock.exe"), self.clock_exe)
        self.processes = []
        self.saved_display = os.environ.get("DISPLAY")

    def __enter__(self):
        self.xvfb = subprocess.Popen(
            ["Xvfb", self.display, "-screen", "0", f"{self.screen[0]}x{self.screen[1]}x24",
             "-nolisten", "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.environ["DISPLAY"] = self.display
        for _ in range(100):
            if run(["xdpyinfo"]).returncode == 0:
                break
            time.sleep(0.05)
        self.restart_wine()
        # After Wine's start: a desktop colour for the see-through background to show.
        run(["xsetroot", "-solid", "#%02X%02X%02X" % DESKTOP])
        return self

    def __exit__(self, *exc):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
                process.wait()
        if self.saved_display:
            os.environ["DISPLAY"] = self.saved_display
        else:
            os.environ.pop("DISPLAY", None)
        # Hand the Wine server back to the session's own display for the tests that follow.
        self.restart_wine()
        self.xvfb.kill()
        self.xvfb.wait()
        shutil.rmtree(self.folder, ignore_errors=True)

    @staticmethod
    def restart_wine():
        # Wine's desktop takes the screen size of the display it starts on; its service
        # processes start here with their output on /dev/null so no pipe is held open.
        quiet = {"stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL,
                 "stderr": subprocess.DEVNULL}
        subprocess.run(["wineserver", "-k"], **quiet)
        subprocess.run(["wineserver", "-w"], **quiet)
        subprocess.run(["wineserver", "-p"], **quiet)
        subprocess.run(["wine", "cmd", "/c", "exit"], **quiet)

    def write_config(self, text):
        with open(os.path.join(self.folder, "config.ini"), "w", encoding="gbk", newline="\r\n") as f:
            f.write(text)

    def start(self, exe, *args):
        process = subprocess.Popen(["wine", exe, *args], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        self.processes.append(process)
        return process

    def start_clock(self):
        started = time.time()
        process = self.start(self.clock_exe)
        window = None
        while time.time() - started < 15 and window is None:
            found = run(["xdotool", "search", "--onlyvisible", "--class", "clock.exe"]).stdout.split()
            window = found[0] if found else None
            if window is None:
                time.sleep(0.05)
        check(window is not None, "clock.exe showed no window")
        return process, window

    def probe(self):
        result = run(["wine", os.path.join(self.build, "tests", "app", "clock_probe.exe")])
        info = {"children": []}
        for line in result.stdout.splitlines():
            if line.startswith("child="):
                cls, rect, visible, text = line[len("child="):].split("|", 3)
                info["children"].append((cls, tuple(map(int, rect.split(","))), visible == "1", text))
                continue
            for part in line.split(" "):
                if "=" in part:
                    key, value = part.split("=", 1)
                    info[key] = value
        return info

    def flips(self, seconds):
        """The time label's changes for `seconds`, as clock_probe.exe sees them: a list of
        (text, millisecond of the second it was seen at, at the poll before, screen delay)."""
        result = run(["wine", os.path.join(self.build, "tests", "app", "clock_probe.exe"),
                      "flips", str(seconds)], timeout=seconds + 30)
        flips = []
        for line in result.stdout.splitlines():
            if line.startswith("flip "):
                fields = dict(part.split("=", 1) for part in line.split()[1:])
                flips.append((fields["text"], float(fields["seen"]), float(fields["before"]),
                              float(fields["screen"])))
        return flips

    def screenshot(self):
        width, height = self.screen
        raw = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"],
                             capture_output=True, check=True).stdout
        check(len(raw) == width * height * 3, "screenshot has an unexpected size")
        return Screen(raw, width)

    def save_screenshot(self, name):
        folder = os.environ.get("DESKCLOCK_SCREENSHOTS")
        if folder:
            os.makedirs(folder, exist_ok=True)
            run(["import", "-window", "root", os.path.join(folder, name + ".png")])

    def close_with(self, process, window, keys, click_at=None):
        if click_at:  # as a user would: click the clock's rule, then press the keys
            run(["xdotool", "mousemove", "--sync", str(click_at[0]), str(click_at[1]), "click", "1"])
        else:
            run(["xdotool", "windowfocus", "--sync", window])
        time.sleep(0.2)
        run(["xdotool", "key", *keys])
        try:
            return process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            return None


def read_time_from_screen(origin):
    """The time text as it stands on the screen: the time label's pixels read by OCR."""
    left, top, width, height = TIME_LABEL
    with tempfile.TemporaryDirectory() as folder:
        shot = os.path.join(folder, "time.png")
        ready = os.path.join(folder, "ready.png")
        run(["import", "-window", "root", "-crop",
             f"{width}x{height}+{origin[0] + left}+{origin[1] + top}", "+repage", shot])
        # Grey, inverted, enlarged and framed: dark digits on a light ground read best.
        run(["convert", shot, "-colorspace", "gray", "-negate", "-scale", "300%",
             "-bordercolor", "white", "-border", "20", ready])
        result = run(["tesseract", ready, "-", "--psm", "7",
                      "-c", "tessedit_char_whitelist=0123456789:"])
    return result.stdout.strip()


class Screen:
    def __init__(self, raw, width):
        self.raw = raw
        self.width = width

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.raw[i:i + 3])

    def region(self, left, top, width, height):
        return [self.pixel(x, y) for y in range(top, top + height) for x in range(left, left + width)]


def label_pixels(screen, origin, label):
    left, top, width, height = label
    return screen.region(origin[0] + left, origin[1] + top, width, height)


def window_origin(info):
    x, y, w, h = map(int, info["rect"].split(","))
    check((w, h) == WINDOW_SIZE, f"window is {w}x{h}, not 292x87")
    return x, y


def label_text(info, rect):
    for cls, child_rect, _, text in info["children"]:
        if child_rect == rect:
            return text
    raise Failure(f"no component at {rect}")


# --- cases -----------------------------------------------------------------------------------

def case_first_second(build):
    """In the first second the clock shows the current texts, never the creation texts."""
    with Session(build) as s:
        process, window = s.start_clock()
        now = datetime.datetime.now()
        info = s.probe()
        shown = label_text(info, TIME_LABEL)
        times = {f"{t.hour}:{t.minute:02}:{t.second:02}" for t in
                 (now + datetime.timedelta(seconds=d) for d in range(-2, 3))}
        check(shown in times, f"time label shows {shown!r}, expected about {now:%H:%M:%S}")
        check(label_text(info, WEEKDAY_LABEL) == WEEKDAYS[now.weekday()], "wrong weekday")
        check(label_text(info, DATE_LABEL) == f"{now:%Y-%m-%d}", "wrong date")
        lunar = label_text(info, LUNAR_LABEL)
        check(lunar != "农历：2017/02/17" and "年(" in lunar, f"lunar label shows {lunar!r}")
        origin = window_origin(info)
        # OCR can misread a glyph now and then: up to three readings, each of a new second.
        readings = []
        for _ in range(3):
            readings.append(read_time_from_screen(origin))
            later = datetime.datetime.now()
            seen = {f"{t.hour}:{t.minute:02}:{t.second:02}" for t in
                    (now + datetime.timedelta(seconds=d)
                     for d in range(-2, (later - now).seconds + 3))}
            if readings[-1] in seen:
                break
        check(readings[-1] in seen, f"the screen shows {readings} as the time, not the current time")
        first = s.screenshot()
        check(WHITE in label_pixels(first, origin, TIME_LABEL), "no white time text on screen")
        time.sleep(1.3)
        second = s.screenshot()
        check(label_pixels(first, origin, TIME_LABEL) != label_pixels(second, origin, TIME_LABEL),
              "the time on screen did not change within 1.3 s")
        check(label_pixels(first, origin, DATE_LABEL) == label_pixels(second, origin, DATE_LABEL)
              or now.hour == 23, "the date on screen was redrawn differently within the day")
        s.save_screenshot("first_second")
        check(s.close_with(process, window, ["Escape"]) == 0, "Escape did not end it with code 0")


def case_escape_with_modifiers(build):
    """Shift, Ctrl and Alt with Escape leave the clock open; Escape alone closes it with 0."""
    with Session(build) as s:
        process, window = s.start_clock()
        for keys in (["shift+Escape"], ["ctrl+Escape"], ["alt+Escape"], ["Return"], ["F1"]):
            run(["xdotool", "windowfocus", "--sync", window])
            run(["xdotool", "key", *keys])
            time.sleep(0.7)
            check(process.poll() is None, f"{keys[0]} closed the clock")
        check(s.close_with(process, window, ["Escape"]) == 0, "Escape did not end it with code 0")


def case_see_through_and_colours(build):
    """Each text in its own colour, the rule white, everything else shows the desktop."""
    colours = {"Time_color": "FF0000", "week_color": "00FF00", "year_color": "0000FF",
               "lunar_color": "FFFF00"}
    s_config = "[config]\n" + "".join(f"{k}={v}\n" for k, v in colours.items())
    with Session(build) as s:
        s.write_config(s_config)
        process, window = s.start_clock()
        time.sleep(0.5)
        info = s.probe()
        origin = window_origin(info)
        screen = s.screenshot()
        s.save_screenshot("colours")
        for label, hex_colour in ((TIME_LABEL, "FF0000"), (WEEKDAY_LABEL, "00FF00"),
                                  (DATE_LABEL, "0000FF"), (LUNAR_LABEL, "FFFF00")):
            rgb = tuple(int(hex_colour[i:i + 2], 16) for i in (0, 2, 4))
            pixels = label_pixels(screen, origin, label)
            check(pixels.count(rgb) >= 10, f"label at {label} has no {hex_colour} text")
            check(SEE_THROUGH not in pixels, f"label at {label} shows the 808080 key colour")
        row = [screen.pixel(origin[0] + x, origin[1] + 46) for x in range(0, 292)]
        check(all(p == WHITE for p in row[8:273]), "the rule is not white over columns 8-272")
        check(row[7] == DESKTOP and row[273] == DESKTOP, "the rule is wider than 265 pixels")
        # Corners and the gap between the rows show the desktop.
        for x, y in ((1, 1), (290, 85), (150, 48), (160, 20)):
            check(screen.pixel(origin[0] + x, origin[1] + y) == DESKTOP,
                  f"pixel {x},{y} of the window is not see-through")
        check(info.get("layered") == "1" and info.get("key") == "0x808080"
              and info.get("flags") == "1", f"colour key not set: {info}")
        check(s.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")


def case_invisible_time_colour(build):
    """Time_color 808080 is the key colour: the time cannot be seen."""
    with Session(build) as s:
        s.write_config("[config]\nTime_color=808080\n")
        process, window = s.start_clock()
        time.sleep(0.5)
        origin = window_origin(s.probe())
        pixels = label_pixels(s.screenshot(), origin, TIME_LABEL)
        check(all(p != WHITE for p in pixels), "white pixels where the time should be invisible")
        check(pixels.count(DESKTOP) > 0.9 * len(pixels), "the time label is not see-through")
        check(s.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")


def placement(build, screen, pos, expected):
    with Session(build, screen=screen) as s:
        if pos is not None:
            s.write_config(f"[config]\npos={pos}\n")
        process, window = s.start_clock()
        origin = window_origin(s.probe())
        check(origin == expected, f"{screen} pos {pos!r}: window at {origin}, expected {expected}")
        check(s.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")


def case_placement_1920(build):
    for pos, expected in ((None, (814, 496)), ("1", (814, 5)), ("2", (1627, 943)),
                          ("01", (814, 496))):
        placement(build, (1920, 1080), pos, expected)


def case_placement_1366(build):
    for pos, expected in ((None, (537, 340)), ("1", (537, 5)), ("2", (1073, 631))):
        placement(build, (1366, 768), pos, expected)


def case_drag_by_rule(build):
    """Pressing on the rule and moving drags the window; pressing on the time does not."""
    with Session(build) as s:
        process, window = s.start_clock()
        x, y = window_origin(s.probe())
        drag(x + 12, y + 20)  # on the time text
        check(window_origin(s.probe()) == (x, y), "a press on the time text moved the window")
        drag(x + 100, y + 46)  # on the rule
        moved = window_origin(s.probe())
        check(moved == (x + 60, y + 40), f"dragging the rule moved the window to {moved}")
        check(s.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")


def drag(x, y):
    run(["xdotool", "mousemove", "--sync", str(x), str(y)])
    run(["xdotool", "mousedown", "1"])
    time.sleep(0.3)
    for step in range(1, 7):
        run(["xdotool", "mousemove", "--sync", str(x + 10 * step), str(y + step * 40 // 6)])
        time.sleep(0.05)
    time.sleep(0.3)
    run(["xdotool", "mouseup", "1"])
    time.sleep(0.5)


def case_attached_to_shell(build):
    """With a shell running, the clock hangs on its icon view at the bottom, not activated."""
    with Session(build) as s:
        shell = os.path.join(build, "tests", "app", "fake_shell.exe")
        for layout, holder in (([], "Progman"), (["workerw"], "WorkerW")):
            s.start(shell, *layout)
            time.sleep(1.0)
            process, window = s.start_clock()
            info = s.probe()
            check(info.get("owner_class") == "SHELLDLL_DefView", f"owner is {info.get('owner_class')}")
            check(info.get("owner_parent_class") == holder, f"icon view is not under {holder}")
            check(info.get("bottom") == "1", "the clock is not at the bottom of the window order")
            check(info.get("foreground") == "0", "attaching activated the clock")
            check(info.get("visible") == "1", "the clock is not visible")
            x, y = window_origin(info)
            code = s.close_with(process, window, ["Escape"], click_at=(x + 100, y + 46))
            check(code == 0, f"Escape after a click on the rule did not end it ({code})")
            for p in s.processes:
                p.kill()
                p.wait()
            s.processes.clear()


def case_shell_restarts(build):
    """The shell ends and starts again, three times: the clock keeps running and ticking,
    and each new shell gets it back on its icon view, in the same place."""
    with Session(build) as s:
        shell_exe = os.path.join(build, "tests", "app", "fake_shell.exe")
        shell = s.start(shell_exe)
        time.sleep(1.0)
        process, window = s.start_clock()
        first = s.probe()
        check(first.get("owner_class") == "SHELLDLL_DefView", "not attached at start")
        for restart in range(3):
            shell.kill()
            shell.wait()
            time.sleep(1.0)
            check(process.poll() is None, f"the clock ended with the shell (restart {restart})")
            alone = s.probe()
            time.sleep(1.2)
            later = s.probe()
            check(label_text(alone, TIME_LABEL) != label_text(later, TIME_LABEL),
                  "the clock stopped ticking without a shell")
            shell = s.start(shell_exe)
            time.sleep(1.5)
            back = s.probe()
            check(back.get("owner_class") == "SHELLDLL_DefView",
                  f"not attached to the new shell (restart {restart}): {back.get('owner_class')}")
            check(back.get("owner") != first.get("owner") or restart > 0, "owner did not change")
            check(back.get("bottom") == "1" and back.get("foreground") == "0",
                  "re-attaching did not keep the clock at the bottom, unactivated")
            check(back.get("rect") == first.get("rect"), "re-attaching moved the clock")
        x, y = window_origin(first)
        code = s.close_with(process, window, ["Escape"], click_at=(x + 100, y + 46))
        check(code == 0, f"Escape did not end it ({code})")


def case_no_shell(build):
    """Without a shell the clock is not attached: its owner stays the hidden tool window."""
    with Session(build) as s:
        process, window = s.start_clock()
        info = s.probe()
        check(info.get("owner_class") == "tk.HiddenOwner", f"owner is {info.get('owner_class')}")
        check(info.get("visible") == "1", "the clock was not shown")
        check(s.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")


def start_at_millisecond(s, millisecond):
    """Starts the clock when the system's second has gone `millisecond` ms."""
    now = time.time()
    wait = (millisecond / 1000 - now % 1) % 1
    time.sleep(wait)
    return s.start_clock()


def case_on_the_second(build):
    """Started half-way through a second, the clock still changes its time text just after
    each start of the system's second, and the screen follows."""
    with Session(build) as s:
        process, window = start_at_millisecond(s, 500)
        time.sleep(1.0)
        flips = s.flips(6)
        check(len(flips) >= 5, f"only {len(flips)} changes of the time in 6 s: {flips}")
        seen = sorted(f[1] for f in flips)
        # Under Wine on a busy machine a flip can come some ms late; a tick left at the phase
        # of the start would come near 500 ms, or anywhere else, every time.
        check(seen[len(seen) // 2] <= 30 and seen[-2] <= 100,
              f"flips seen at {seen} ms into the second")
        check(all(0 <= f[3] <= 100 for f in flips), f"the screen did not follow the text: {flips}")
        steps = [(shown_seconds(b[0]) - shown_seconds(a[0])) % 86400 for a, b in zip(flips, flips[1:])]
        check(all(step == 1 for step in steps), f"a second was skipped or shown twice: {flips}")
        check(s.close_with(process, window, ["Escape"]) == 0, "Escape did not end it with code 0")


def shown_seconds(text):
    hours, minutes, seconds = map(int, text.split(":"))
    return hours * 3600 + minutes * 60 + seconds


def case_time_zone_in_environment(build):
    """With TZ naming a zone, the clock shows the system's local time in that zone (Wine
    takes its zone from TZ), not UTC as the C runtime's reading of the name gives."""
    from zoneinfo import ZoneInfo
    saved = os.environ.get("TZ")
    try:
        for zone in ("Asia/Shanghai", "America/New_York"):
            os.environ["TZ"] = zone
            with Session(build) as s:
                process, window = s.start_clock()
                info = s.probe()
                now = datetime.datetime.now(ZoneInfo(zone))
                times = {f"{t.hour}:{t.minute:02}:{t.second:02}" for t in
                         (now + datetime.timedelta(seconds=d) for d in range(-3, 2))}
                shown = label_text(info, TIME_LABEL)
                check(shown in times, f"TZ={zone}: time label shows {shown!r}, local time is {now:%H:%M:%S}")
                check(label_text(info, DATE_LABEL) == f"{now:%Y-%m-%d}" or now.hour == 0,
                      f"TZ={zone}: date label shows {label_text(info, DATE_LABEL)!r}")
                check(s.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")
    finally:
        if saved is None:
            os.environ.pop("TZ", None)
        else:
            os.environ["TZ"] = saved


def run_case(cases, name, *args):
    """Runs the function case_<name> from `cases` (a module's globals) with `args`; prints
    the verdict and gives the exit code."""
    case = cases.get("case_" + name)
    if case is None:
        sys.exit(f"no case {name}")
    try:
        case(*args)
    except Failure as failure:
        print(f"FAILED {name}: {failure}")
        return 1
    print(f"passed {name}")
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("case")
    args = parser.parse_args()
    return run_case(globals(), args.case, os.path.abspath(args.build))


if __name__ == "__main__":
    sys.exit(main())
