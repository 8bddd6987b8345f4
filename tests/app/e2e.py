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
import threading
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
FAKETIME_LIBRARY = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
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


def scaled(pixels, dpi):
    """Display scaling's one rounding rule: pixels * dpi / 96, halves rounded up."""
    return (2 * pixels * dpi + 96) // 192


def scaled_rect(rect, dpi):
    """A layout rectangle at `dpi`: its edges scaled, so neighbours still meet."""
    left, top, width, height = rect
    x, y = scaled(left, dpi), scaled(top, dpi)
    return x, y, scaled(left + width, dpi) - x, scaled(top + height, dpi) - y


class Session:
    """A virtual display of one size with a Wine server bound to it, and the clock's folder.
    With `dpi`, Wine runs in a prefix of its own whose display scaling (LogPixels) is `dpi`."""

    def __init__(self, build, screen=(1920, 1080), display=88, fake_time=None, dpi=None):
        self.build = build
        # A local date-time for the Wine server, the clock and the probe to start at. Each
        # runs under libfaketime with the same offset from the real clock, so they agree on
        # the time; only the wall clock is faked (Wine needs a real monotonic clock), and
        # dates before 1970 stall Wine.
        self.fake_time = fake_time
        self.saved_environment = {}
        self.screen = screen
        self.dpi = dpi
        self.saved_prefix = os.environ.get("WINEPREFIX")
        self.display = f":{display + DISPLAY_OFFSET}"
        self.folder = tempfile.mkdtemp(prefix="clock-e2e-")
        self.clock_exe = os.path.join(self.folder, "clock.exe")
        shutil.copy(os.path.join(build, "app", "clock.exe"), self.clock_exe)
        self.processes = []
        self.saved_display = os.environ.get("DISPLAY")

    def __enter__(self):
        # -noreset: an X server resets when its last client leaves, and a reset paints the
        # root black again; between xsetroot and Wine's first window there may be no client.
        self.xvfb = subprocess.Popen(
            ["Xvfb", self.display, "-screen", "0", f"{self.screen[0]}x{self.screen[1]}x24",
             "-nolisten", "tcp", "-noreset"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.environ["DISPLAY"] = self.display
        for _ in range(100):
            if run(["xdpyinfo"]).returncode == 0:
                break
            time.sleep(0.05)
        if self.fake_time:
            offset = round(self.fake_time.timestamp() - time.time())
            self.set_environment(LD_PRELOAD=FAKETIME_LIBRARY, FAKETIME=f"{offset:+d}",
                                 FAKETIME_DONT_FAKE_MONOTONIC="1")
        if self.dpi:
            self.use_scaled_prefix()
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
        for name, value in self.saved_environment.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value
        if self.dpi:  # stop the scaled prefix's server; the session's own one is untouched
            subprocess.run(["wineserver", "-k"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            subprocess.run(["wineserver", "-w"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.environ["WINEPREFIX"] = self.saved_prefix
        # Hand the Wine server back to the session's own display for the tests that follow.
        self.restart_wine()
        self.xvfb.kill()
        self.xvfb.wait()
        shutil.rmtree(self.folder, ignore_errors=True)

    def set_environment(self, **values):
        for name, value in values.items():
            self.saved_environment.setdefault(name, os.environ.get(name))
            os.environ[name] = value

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

    def use_scaled_prefix(self):
        # Beside the session's prefix, made once and kept: its first start takes a while.
        base = self.saved_prefix or os.path.expanduser("~/.cache/deskclock/wine")
        os.environ["WINEPREFIX"] = base + "-scaled"
        quiet = {"stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL,
                 "stderr": subprocess.DEVNULL}
        subprocess.run(["wineserver", "-k"], **quiet)
        if not os.path.exists(os.path.join(os.environ["WINEPREFIX"], "system.reg")):
            subprocess.run(["wineboot", "--init"], **quiet)
            # No window manager here: unmanaged windows, as tools/wine-session.sh sets.
            subprocess.run(["wine", "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed",
                            "/d", "N", "/f"], **quiet)
        subprocess.run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                        "/t", "REG_DWORD", "/d", str(self.dpi), "/f"], **quiet)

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

    def code_page(self):
        """The ANSI code page the clock runs under (936 on a Chinese system, 1252 on a
        Western one): Wine takes it from the locale (tools/wine-session.sh)."""
        result = run(["wine", os.path.join(self.build, "tests", "app", "clock_probe.exe"), "codepage"])
        return int(result.stdout.strip().split("=")[1])

    def clock_windows(self):
        return run(["xdotool", "search", "--onlyvisible", "--class", "clock.exe"]).stdout.split()

    def probe(self, *args):
        result = run(["wine", os.path.join(self.build, "tests", "app", "clock_probe.exe"), *args])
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


class FrameRecorder:
    """Every picture of a screen rectangle, from now until stopped: on each change that the X
    server reports (the DAMAGE extension, on the root window), the rectangle is read back with
    the server grabbed, so that no drawing falls between the change and the reading."""

    def __init__(self, rect):
        try:
            from Xlib import X, display
        except ImportError:
            # Debian's python3-xlib; a Python other than Debian's (pyenv, a virtual
            # environment) does not look in Debian's package folder.
            sys.path.append("/usr/lib/python3/dist-packages")
            from Xlib import X, display
        self.x_image_format = X.ZPixmap
        self.rect = rect
        self.frames = []  # (seconds since the start, RGB bytes), each different from the last
        self.connection = display.Display()
        self.connection.damage_query_version()
        self.connection.screen().root.damage_create(3)  # report whenever damage is not empty
        self.connection.sync()
        self.started = time.time()
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self._record)
        self.thread.start()

    def _record(self):
        root = self.connection.screen().root
        left, top, width, height = self.rect
        damaged = True  # the first picture: the rectangle as it is now
        while not self.stopping.is_set():
            while self.connection.pending_events():
                event = self.connection.next_event()
                if type(event).__name__ == "DamageNotify":
                    self.connection.damage_subtract(event.damage)
                    damaged = True
            if not damaged:
                time.sleep(0.0005)
                continue
            damaged = False
            self.connection.grab_server()
            data = root.get_image(left, top, width, height, self.x_image_format, 0xFFFFFFFF).data
            self.connection.ungrab_server()
            rgb = bytearray(width * height * 3)  # from the server's BGRX
            rgb[0::3], rgb[1::3], rgb[2::3] = data[2::4], data[1::4], data[0::4]
            if not self.frames or self.frames[-1][1] != rgb:
                self.frames.append((time.time() - self.started, bytes(rgb)))

    def stop(self):
        self.stopping.set()
        self.thread.join()
        self.connection.close()
        return [(at, Screen(rgb, self.rect[2])) for at, rgb in self.frames]


def wait_until(condition, timeout, message):
    """Polls `condition` until it gives a true value, which it returns; fails after `timeout` s."""
    deadline = time.time() + timeout
    while True:
        value = condition()
        if value:
            return value
        check(time.time() < deadline, message)
        time.sleep(0.1)


def read_chinese_from_screen(origin, label):
    """A label's Chinese text as it stands on the screen, read by OCR."""
    left, top, width, height = label
    with tempfile.TemporaryDirectory() as folder:
        shot = os.path.join(folder, "label.png")
        ready = os.path.join(folder, "ready.png")
        run(["import", "-window", "root", "-crop",
             f"{width}x{height}+{origin[0] + left}+{origin[1] + top}", "+repage", shot])
        run(["convert", shot, "-colorspace", "gray", "-negate", "-scale", "300%",
             "-bordercolor", "white", "-border", "20", ready])
        result = run(["tesseract", ready, "-", "-l", "chi_sim", "--psm", "7"])
    return "".join(result.stdout.split())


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


def window_origin(info, size=WINDOW_SIZE):
    check(info.get("found") == "1", "the probe found no clock")
    x, y, w, h = map(int, info["rect"].split(","))
    check((w, h) == size, f"window is {w}x{h}, not {size[0]}x{size[1]}")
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


def drag(x, y, dx=60, dy=40):
    run(["xdotool", "mousemove", "--sync", str(x), str(y)])
    run(["xdotool", "mousedown", "1"])
    time.sleep(0.3)
    for step in range(1, 7):
        run(["xdotool", "mousemove", "--sync", str(x + dx * step // 6), str(y + dy * step // 6)])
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


def case_first_frames_with_shell(build):
    """With a shell, the attachment shows the clock inside the created handler. From the
    first picture on the screen to the first tick's, every one shows the finished look or a
    part of it: the desktop through the background, never the key colour 808080 or the
    system's face colour, no text in the default black; after the first tick, all four texts."""
    with Session(build) as s:
        s.start(os.path.join(build, "tests", "app", "fake_shell.exe"))
        wait_until(lambda: run(["xdotool", "search", "--name", "Program Manager"]).stdout, 15,
                   "the stand-in shell showed no window")
        left = (s.screen[0] - WINDOW_SIZE[0]) // 2
        top = (s.screen[1] - WINDOW_SIZE[1]) // 2
        recorder = FrameRecorder((left, top, *WINDOW_SIZE))
        try:
            process, window = s.start_clock()
            # The first tick's picture comes about a second after the first picture.
            wait_until(lambda: len(recorder.frames) > 1
                       and recorder.frames[-1][0] - recorder.frames[1][0] > 0.9, 10,
                       "no picture of the first tick")
        finally:
            frames = recorder.stop()
        check(frames[0][1].region(0, 0, *WINDOW_SIZE) == [DESKTOP] * (WINDOW_SIZE[0] * WINDOW_SIZE[1]),
              "the recording did not start before the clock")
        origin = (0, 0)
        background = ((1, 1), (290, 85), (150, 48), (160, 20))  # corners, between the rows
        for at, frame in frames[1:]:
            when = f"in the picture at {at:.3f} s"
            check(SEE_THROUGH not in frame.region(0, 0, *WINDOW_SIZE), f"808080 {when}")
            check(all(frame.pixel(x, y) == DESKTOP for x, y in background),
                  f"the background is not see-through {when}")
            for label in (TIME_LABEL, WEEKDAY_LABEL, DATE_LABEL, LUNAR_LABEL):
                check((0, 0, 0) not in label_pixels(frame, origin, label),
                      f"black text at {label} {when}")
        last = frames[-1][1]
        for label in (TIME_LABEL, WEEKDAY_LABEL, DATE_LABEL, LUNAR_LABEL):
            check(label_pixels(last, origin, label).count(WHITE) >= 10,
                  f"no white text at {label} after the first tick")
        check(s.close_with(process, window, ["Escape"], click_at=(left + 100, top + 46)) == 0,
              "Escape did not end it with code 0")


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


def case_chinese_text(build):
    """The weekday and the lunar date are drawn in Chinese glyphs, not boxes, whatever the
    system's code page (the test command runs this under 936 and 1252): read back by OCR."""
    with Session(build) as s:
        process, window = s.start_clock()
        info = s.probe()
        origin = window_origin(info)
        weekday = label_text(info, WEEKDAY_LABEL)
        lunar = label_text(info, LUNAR_LABEL)
        s.save_screenshot(f"chinese_text_{s.code_page()}")
        check(read_chinese_from_screen(origin, WEEKDAY_LABEL) == weekday,
              f"the weekday on screen does not read {weekday}")
        # The lunar text's animal sits between brackets; the characters either side of them
        # (the year and the month) must read back.
        seen = read_chinese_from_screen(origin, LUNAR_LABEL)
        check(lunar[:3] in seen and lunar[6:8] in seen,
              f"the lunar date on screen reads {seen!r}, not {lunar!r}")
        check(s.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")


def case_no_system_menu(build):
    """Alt+Space then N (Minimize), as a user would try: no menu, the clock stays and keeps
    ticking on the screen; Alt+F4 closes it with exit code 0."""
    with Session(build) as s:
        process, window = s.start_clock()
        origin = window_origin(s.probe())
        rule = (origin[0] + 100, origin[1] + 46)
        run(["xdotool", "mousemove", "--sync", str(rule[0]), str(rule[1]), "click", "1"])
        time.sleep(0.3)
        run(["xdotool", "key", "alt+space"])
        time.sleep(0.5)
        run(["xdotool", "key", "n"])
        time.sleep(0.5)
        check(process.poll() is None, "the clock ended")
        info = s.probe()
        check(info.get("visible") == "1" and window_origin(info) == origin, "the clock moved or went")
        check(int(info["style"], 16) & 0x20000000 == 0, "the clock is minimised")  # WS_MINIMIZE
        first = label_pixels(s.screenshot(), origin, TIME_LABEL)
        time.sleep(1.2)
        second = label_pixels(s.screenshot(), origin, TIME_LABEL)
        check(WHITE in second and first != second, "the time on screen stands still")
        check(s.close_with(process, window, ["alt+F4"], click_at=rule) == 0,
              "Alt+F4 did not end it with code 0")


def case_second_start(build):
    """A second start from the same folder replaces the running clock, which ends with exit
    code 0; the new one reads config.ini afresh. A clock from another folder runs beside it."""
    with Session(build) as s:
        s.write_config("[config]\npos=1\n")
        first, _ = s.start_clock()
        check(window_origin(s.probe()) == (814, 5), "the first clock is not at the top")
        s.write_config("[config]\npos=2\n")
        second = s.start(s.clock_exe)
        try:
            code = first.wait(timeout=20)
        except subprocess.TimeoutExpired:
            raise Failure("the running clock did not end when started again")
        check(code == 0, f"the replaced clock ended with {code}")
        wait_until(lambda: s.probe().get("rect", "").startswith("1627,943,"), 20,
                   "the new clock did not open in the corner that the edited config.ini gives")
        check(len(s.clock_windows()) == 1, "more than one clock on the screen")
        other = os.path.join(s.folder, "other")
        os.makedirs(other)
        shutil.copy(s.clock_exe, other)
        third = s.start(os.path.join(other, "clock.exe"))  # no config.ini: centred
        wait_until(lambda: len(s.clock_windows()) == 2, 20,
                   "a clock from another folder did not open beside the running one")
        time.sleep(1.0)
        check(second.poll() is None, "the clock of the other folder closed this one")
        windows = s.clock_windows()
        check(s.close_with(third, windows[0], ["Escape"], click_at=(814 + 100, 496 + 46)) == 0,
              "Escape did not end the centred clock with code 0")
        check(s.close_with(second, windows[0], ["Escape"], click_at=(1627 + 100, 943 + 46)) == 0,
              "Escape did not end the corner clock with code 0")


def case_lunar_range_end(build):
    """The last day of the lunar tables, 2100-12-31, shows its lunar date; at midnight the line
    clears rather than keep a stale date, and a clock started after the range shows an empty
    lunar line, not the layout's placeholder date."""
    # Time enough before midnight for Wine to start and the clock to show the last day.
    start = datetime.datetime(2100, 12, 31, 23, 59, 30)
    with Session(build, fake_time=start) as s:
        process, window = s.start_clock()
        info = s.probe()
        check(label_text(info, DATE_LABEL) == "2100-12-31", f"date {label_text(info, DATE_LABEL)!r}")
        lunar = label_text(info, LUNAR_LABEL)
        check(lunar == "庚申年(猴)腊月初一", f"lunar label on 2100-12-31 shows {lunar!r}")
        origin = window_origin(info)
        check(WHITE in label_pixels(s.screenshot(), origin, LUNAR_LABEL), "no lunar text on screen")
        s.save_screenshot("lunar_last_day")

        def probe_on_new_year():
            found = s.probe()
            return found if label_text(found, DATE_LABEL) == "2101-01-01" else None

        info = wait_until(probe_on_new_year, 60, "the date did not reach 2101-01-01")
        lunar = label_text(info, LUNAR_LABEL)
        check(lunar == "", f"after the last day the lunar label shows {lunar!r}")
        # The label is repainted when its text is set; the screen may show it a moment later.
        wait_until(lambda: all(p == DESKTOP for p in label_pixels(s.screenshot(), origin, LUNAR_LABEL)),
                 5, "the cleared lunar label still shows pixels")
        s.save_screenshot("lunar_range_end")
        check(s.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")

        process, window = s.start_clock()  # started on 2101-01-01
        info = s.probe()
        check(label_text(info, DATE_LABEL) == "2101-01-01", f"date {label_text(info, DATE_LABEL)!r}")
        lunar = label_text(info, LUNAR_LABEL)
        check(lunar == "", f"started after the range the lunar label shows {lunar!r}")
        check(s.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")


def scaling(build, dpi):
    """At `dpi` the clock is its 96-dpi layout scaled by dpi/96: size, place for each pos,
    components and fonts; drawn sharp on a see-through background."""
    size = (scaled(292, dpi), scaled(87, dpi))
    centred = ((1920 - size[0]) // 2, (1080 - size[1]) // 2)
    places = ((None, centred), ("1", (centred[0], scaled(5, dpi))),
              ("2", (1920 - size[0] - scaled(1, dpi), 1080 - size[1] - scaled(50, dpi))))
    labels = [scaled_rect(r, dpi) for r in (TIME_LABEL, WEEKDAY_LABEL, DATE_LABEL, LUNAR_LABEL)]
    rule = scaled_rect((8, 46, 265, 1), dpi)
    with Session(build, dpi=dpi) as s:
        for pos, expected in places:
            s.write_config(f"[config]\npos={pos}\n" if pos else "[config]\n")
            process, window = s.start_clock()
            time.sleep(0.5)
            info = s.probe()
            check(info.get("screen_dpi") == str(dpi), f"the prefix runs at {info.get('screen_dpi')} dpi")
            origin = window_origin(info, size)
            check(origin == expected, f"{dpi} dpi pos {pos!r}: window at {origin}, expected {expected}")
            seen = {rect for _, rect, visible, _ in info["children"] if visible}
            for rect in labels + [rule]:
                check(rect in seen, f"{dpi} dpi: no component at {rect}; there are {sorted(seen)}")
            screen = s.screenshot()
            s.save_screenshot(f"scaling_{dpi}_pos{pos or 0}")
            pixels = screen.region(origin[0], origin[1], size[0], size[1])
            check(SEE_THROUGH not in pixels, f"{dpi} dpi: the 808080 key colour shows")
            for label in labels:
                check(label_pixels(screen, origin, label).count(WHITE) >= 10,
                      f"{dpi} dpi: no white text in the label at {label}")
            left, top, width, height = rule
            for y in range(top - 1, top + height + 1):
                row = [screen.pixel(origin[0] + x, origin[1] + y) for x in range(left - 1, left + width + 1)]
                inside = top <= y < top + height
                check(all(p == WHITE for p in row[1:-1]) == inside and row[0] == row[-1] == DESKTOP,
                      f"{dpi} dpi: the rule is not {width}x{height} white pixels at {left},{top} (row {y})")
            rule_point = (origin[0] + left + width // 2, origin[1] + top)
            check(s.close_with(process, window, ["Escape"], click_at=rule_point) == 0,
                  "Escape after a click on the rule did not end it with code 0")


def case_scaling_120(build):
    scaling(build, 120)


def case_scaling_144(build):
    scaling(build, 144)


def case_scaling_192(build):
    scaling(build, 192)


def wait_for_place(s, desktop, expected, timeout=10):
    """The clock's top-left on the virtual desktop once it is `expected`, or the last seen."""
    started = time.time()
    origin = None
    while time.time() - started < timeout:
        info = s.probe("desktop", desktop)
        if info.get("found") == "1":
            origin = window_origin(info)
            if origin == expected:
                break
        time.sleep(0.2)
    return origin


def case_display_change(build):
    """Inside a Wine virtual desktop a probe changes the display mode, 1920x1080 to 1280x720
    and back: a clock left where its settings put it takes that place on each new screen; a
    clock the user dragged keeps its place, brought back inside the screen when it falls off."""
    big, small = ("1920", "1080"), ("1280", "720")
    runs = (  # pos, a drag from the centred place (or None), then the place after each mode
        ("2", None, ((1627, 943), (987, 583), (1627, 943))),
        (None, None, ((814, 496), (494, 316), (814, 496))),
        (None, (600, 400), ((1414, 896), (988, 633), (988, 633))),
    )
    with Session(build) as s:
        for number, (pos, dragged_by, places) in enumerate(runs):
            desktop = f"clock{number}"
            s.write_config(f"[config]\npos={pos}\n" if pos else "[config]\n")
            process = s.start("explorer", f"/desktop={desktop},{big[0]}x{big[1]}", s.clock_exe)
            start = (814, 496) if pos is None else places[0]
            check(wait_for_place(s, desktop, start, timeout=15) == start,
                  f"pos {pos!r}: the clock did not open at {start} on the virtual desktop")
            if dragged_by:
                drag(start[0] + 100, start[1] + 46, *dragged_by)
            for mode, expected in zip((None, small, big), places):
                if mode:
                    check(s.probe("desktop", desktop, "mode", *mode).get("mode") == "0",
                          f"the mode {mode} could not be set")
                origin = wait_for_place(s, desktop, expected)
                check(origin == expected, f"pos {pos!r}, dragged by {dragged_by}, mode "
                      f"{mode or big}: clock at {origin}, expected {expected}")
            s.save_screenshot(f"display_change_{number}")
            code = s.close_with(process, None, ["Escape"], click_at=(origin[0] + 100, origin[1] + 46))
            check(code is not None, "Escape after a click on the rule did not end the clock")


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
