"""The clock window's layout as the screen shows it, and the ways of reading the screen:
screenshots as pixels, OCR of a label, and every picture of a rectangle as it changes."""
import math
import os
import subprocess
import tempfile
import threading
import time

from .session import Failure, check, move_pointer, run

DESKTOP = (0x3A, 0x6E, 0xA5)  # the root window's colour: what see-through pixels show
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
SEE_THROUGH = (128, 128, 128)  # the colour key: never seen on the screen
WINDOW_SIZE = (292, 87)
# Component rectangles inside the window at 96 dpi: left, top, width, height.
TIME_LABEL = (8, 3, 140, 40)
WEEKDAY_LABEL = (178, 3, 96, 41)
DATE_LABEL = (8, 52, 113, 32)
LUNAR_LABEL = (121, 53, 154, 24)
LABELS = (TIME_LABEL, WEEKDAY_LABEL, DATE_LABEL, LUNAR_LABEL)
RULE = (8, 46, 265, 1)
# Window pixels that show the background: the corners and between the rows.
BACKGROUND_POINTS = ((1, 1), (290, 85), (150, 48), (160, 20))
WEEKDAYS = ["星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"]  # Monday first
# Where the window stands on a 1920x1080 screen for each placement.
CENTRE, TOP, CORNER = (814, 496), (814, 5), (1627, 943)


def scaled(pixels, dpi):
    """Display scaling's one rounding rule: pixels * dpi / 96, halves rounded up."""
    return (2 * pixels * dpi + 96) // 192


def scaled_rect(rect, dpi):
    """A layout rectangle at `dpi`: its edges scaled, so neighbours still meet."""
    left, top, width, height = rect
    x, y = scaled(left, dpi), scaled(top, dpi)
    return x, y, scaled(left + width, dpi) - x, scaled(top + height, dpi) - y


def rgb(hex_colour):
    return tuple(int(hex_colour[i:i + 2], 16) for i in (0, 2, 4))


def rule_point(origin):
    """A point on the rule: where a user clicks to focus the clock or presses to drag it."""
    return origin[0] + 100, origin[1] + 46


class Screen:
    """RGB pixels of a screen or of a rectangle of it."""

    def __init__(self, raw, width):
        self.raw = raw
        self.width = width

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.raw[i:i + 3])

    def region(self, left, top, width, height):
        return [self.pixel(x, y) for y in range(top, top + height) for x in range(left, left + width)]


def screen_from_png(path):
    width = int(run(["identify", "-format", "%w", path]).stdout)
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                         check=True).stdout
    return Screen(raw, width)


def label_pixels(screen, origin, label):
    left, top, width, height = label
    return screen.region(origin[0] + left, origin[1] + top, width, height)


def window_origin(info, size=WINDOW_SIZE):
    check(info.get("found") == "1", "the probe found no clock")
    x, y, w, h = map(int, info["rect"].split(","))
    check((w, h) == size, f"window is {w}x{h}, not {size[0]}x{size[1]}")
    return x, y


def label_text(info, rect):
    for _, child_rect, _, text in info["children"]:
        if child_rect == rect:
            return text
    raise Failure(f"no component at {rect}")


def drag(x, y, dx=60, dy=40, release=True):
    """Presses the mouse at x, y and moves it by dx, dy in steps, as a hand would; then
    releases it, unless `release` is false (the drag goes on until "mouseup 1")."""
    move_pointer(x, y)
    run(["xdotool", "mousedown", "1"])
    time.sleep(0.3)  # Wine starts its move loop on the press before the first move
    for step in range(1, 7):
        move_pointer(x + dx * step // 6, y + dy * step // 6)
        time.sleep(0.05)
    time.sleep(0.3)
    if release:
        run(["xdotool", "mouseup", "1"])
        time.sleep(0.5)  # the move loop ends after the release


def read_label(origin, label, *tesseract_options):
    """A label's text as it stands on the screen, read by OCR. Grey, inverted, enlarged and
    framed: dark glyphs on a light ground read best. Enlarged three times, and a label under 24
    pixels high (a face at half size) to about 80: tesseract drops the colons of a 20-pixel
    time enlarged only three times."""
    left, top, width, height = label
    enlarged = 3 if height >= 24 else math.ceil(80 / height)
    with tempfile.TemporaryDirectory() as folder:
        shot = os.path.join(folder, "label.png")
        ready = os.path.join(folder, "ready.png")
        run(["import", "-window", "root", "-crop",
             f"{width}x{height}+{origin[0] + left}+{origin[1] + top}", "+repage", shot])
        run(["convert", shot, "-colorspace", "gray", "-negate", "-scale", f"{enlarged * 100}%",
             "-bordercolor", "white", "-border", "20", ready])
        return run(["tesseract", ready, "-", "--psm", "7", *tesseract_options]).stdout


def read_chinese_from_screen(origin, label):
    return "".join(read_label(origin, label, "-l", "chi_sim").split())


def read_time_from_screen(origin):
    return read_label(origin, TIME_LABEL, "-c", "tessedit_char_whitelist=0123456789:").strip()


class MappedClocks:
    """Counts clock.exe's top-level X windows that are mapped, straight from the X server (a
    few milliseconds a look, fast enough to catch clocks that stand together for a moment).
    Needs Debian's python3-xlib."""

    def __init__(self):
        from Xlib import X, display
        self.viewable = X.IsViewable
        self.connection = display.Display()

    def count(self):
        count = 0
        for window in self.connection.screen().root.query_tree().children:
            try:
                if "clock.exe" in (window.get_wm_class() or ()) and \
                        window.get_attributes().map_state == self.viewable:
                    count += 1
            except Exception:  # gone between the listing and the look
                pass
        return count

    def close(self):
        self.connection.close()


class FrameRecorder:
    """Every picture of a screen rectangle, from now until stopped: on each change that the X
    server reports (the DAMAGE extension, on the root window), the rectangle is read back with
    the server grabbed, so that no drawing falls between the change and the reading.
    Needs Debian's python3-xlib (the mingw preset runs the tests with /usr/bin/python3)."""

    def __init__(self, rect):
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
            pixels = bytearray(width * height * 3)  # from the server's BGRX
            pixels[0::3], pixels[1::3], pixels[2::3] = data[2::4], data[1::4], data[0::4]
            if not self.frames or self.frames[-1][1] != pixels:
                self.frames.append((time.time() - self.started, bytes(pixels)))

    def stop(self):
        self.stopping.set()
        self.thread.join()
        self.connection.close()
        return [(at, Screen(pixels, self.rect[2])) for at, pixels in self.frames]
