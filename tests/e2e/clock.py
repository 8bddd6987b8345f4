"""The clock under test: clock.exe in a folder of its own, started, probed and closed inside a
Wine session (tests/e2e/session.py), with the helper programs the build makes beside it.

    with Session() as s, ClockUnderTest(s, build) as clock:
        process, window = clock.start()
        info = clock.probe()
        ...
        check(clock.close_with(process, window, ["Escape"]) == 0, "...")
"""
import os
import re
import shutil
import subprocess
import tempfile
import time

from .session import move_pointer, run, wait_until

# Where the build puts the helper programs that the cases run beside clock.exe.
TOOLS = {
    "clock_probe": os.path.join("tests", "app", "clock_probe.exe"),
    "fake_shell": os.path.join("tests", "app", "fake_shell.exe"),
    "minimal_clock": os.path.join("tests", "app", "minimal_clock.exe"),
    "text_watch": os.path.join("tests", "app", "text_watch.exe"),
    "timer_wake": os.path.join("tests", "app", "timer_wake.exe"),
    "version_probe": os.path.join("tests", "release", "version_probe.exe"),
}


def rule_of(window):
    """A point on the rule of the clock's X window, at whatever scale it was laid out."""
    from .screen import RULE, WINDOW_SIZE, scaled, scaled_rect
    geometry = dict(line.split("=", 1) for line in run(
        ["xdotool", "getwindowgeometry", "--shell", str(window)]).stdout.split())
    x, y, width = int(geometry["X"]), int(geometry["Y"]), int(geometry["WIDTH"])
    # By the width, which tells every dpi from its neighbours (about 3 pixels a step); from
    # scale=50 at 96 dpi (48) to scale=400 at 288 (1152).
    dpi = next((d for d in range(24, 1153) if scaled(WINDOW_SIZE[0], d) == width), 96)
    left, top, width, _ = scaled_rect(RULE, dpi)
    return x + left + width // 3, y + top


def tool(build, name):
    return os.path.join(build, TOOLS[name])


class ClockUnderTest:
    """A fresh copy of the build's clock.exe in a folder of its own, removed at the end; or,
    with `exe`, that clock.exe where it is. `build` gives the helper programs (clock_probe.exe
    and the others of TOOLS)."""

    def __init__(self, session, build=None, exe=None):
        self.session = session
        self.build = build
        self.folder = None
        self.exe = exe
        if not exe:
            self.folder = tempfile.mkdtemp(prefix="clock-e2e-")
            self.exe = os.path.join(self.folder, "clock.exe")
            shutil.copy(os.path.join(build, "app", "clock.exe"), self.exe)

    def __enter__(self):
        self.session.show_desktop_colour()
        return self

    def __exit__(self, *exc):
        if self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)

    def tool(self, name):
        return tool(self.build, name)

    def write_config(self, text):
        with open(os.path.join(self.folder, "config.ini"), "w", encoding="gbk", newline="\r\n") as f:
            f.write(text)

    def start_tool(self, name, *args):
        return self.session.start(self.tool(name), *args)

    def windows(self):
        """The visible clock windows on the display: clock.exe's X windows, but not those that
        belong to one of them (its tooltip, which Wine makes transient for the clock)."""
        found = run(["xdotool", "search", "--onlyvisible", "--class", "clock.exe"]).stdout.split()

        def owner(window):
            seen = re.search(r"window id # (0x[0-9a-fA-F]+)",
                             run(["xprop", "-id", window, "WM_TRANSIENT_FOR"]).stdout)
            return int(seen.group(1), 16) if seen else None

        ids = {int(window) for window in found}
        return [window for window in found if owner(window) not in ids]

    def start(self, at_millisecond=None):
        """Starts clock.exe and waits for its window; with `at_millisecond`, when the system's
        second has gone that many ms."""
        # The pointer starts at the screen's centre, within reach of the centred clock's rule,
        # where the almanac would open over the texts a case reads: it starts in the corner.
        move_pointer(5, 5)
        if at_millisecond is not None:
            time.sleep((at_millisecond / 1000 - time.time() % 1) % 1)
        process = self.session.start(self.exe)
        windows = wait_until(self.windows, 15, "clock.exe showed no window", interval=0.05)
        return process, windows[0]

    def close_with(self, process, window, keys, click_at=None):
        """Closes the clock as a user would: the keys on the clock after a click at `click_at`
        (on the rule, say), or by default on the rule of `window` (the clock is not active
        until clicked: it does not take the foreground at start). Gives its exit code, or
        None if it did not end."""
        if not click_at:
            click_at = rule_of(window)
        move_pointer(*click_at)
        run(["xdotool", "click", "1"])
        time.sleep(0.2)  # Wine takes the focus change in after the X server reports it
        run(["xdotool", "key", *keys])
        try:
            return process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            return None

    def probe_tool(self, *args, **kwargs):
        return run(["wine", self.tool("clock_probe"), *args], **kwargs)

    def code_page(self):
        """The ANSI code page the clock runs under (936 on a Chinese system, 1252 on a
        Western one): Wine takes it from the locale."""
        return int(self.probe_tool("codepage").stdout.strip().split("=")[1])

    def probe(self, *args):
        """What clock_probe.exe reports of the clock's window: its key=value fields, and its
        children as (class, rect, visible, text)."""
        info = {"children": []}
        for line in self.probe_tool(*args).stdout.splitlines():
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
        result = self.probe_tool("flips", str(seconds), timeout=seconds + 30)
        flips = []
        for line in result.stdout.splitlines():
            if line.startswith("flip "):
                fields = dict(part.split("=", 1) for part in line.split()[1:])
                flips.append((fields["text"], float(fields["seen"]), float(fields["before"]),
                              float(fields["screen"])))
        return flips

