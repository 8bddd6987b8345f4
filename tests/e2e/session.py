"""The one Wine session of the project: a virtual X display, a Wine prefix and its server, the
programs started in it and screenshots of its display. The clock under test (its folder,
starting, probing and closing it) is tests/e2e/clock.py's.

  python3 -m tests.e2e.session [--display NAME] [--screen WxH] [--keep-display] -- COMMAND...

runs COMMAND inside a session and exits with its code (tools/run-tests.sh runs ctest so).
Sessions nest: a session started inside another (each end-to-end case inside the test
command's session) moves the prefix's Wine server onto its own display and hands it back when
it ends, so no caller has to stop one session to run another.

Environment:
  DESKCLOCK_DISPLAY_OFFSET  added to every display number (default 0), so that two runs on
                            one machine (two work trees, say) never share a display
  DESKCLOCK_WINEPREFIX      the Wine prefix (default ~/.cache/deskclock/wine)
  DESKCLOCK_LOCALE          the locale Wine runs in (default zh_CN.UTF-8). Wine takes its ANSI
                            code page from it: 936 under a Chinese locale, as on a Chinese
                            Windows; 1252 under C.UTF-8, as on a Western one. Give each locale
                            its own prefix: a running Wine server keeps the code page it started in.
  DESKCLOCK_DISPLAY         a name from DISPLAYS (or a number) for the command line's session
"""
import argparse
import os
import signal
import subprocess
import sys
import time

# Every display number of the project, in one place; each is shifted by
# DESKCLOCK_DISPLAY_OFFSET.
DISPLAYS = {
    "session": 91,       # the test command's session (tools/run-tests.sh), ctest inside it
    "case": 88,          # each end-to-end case's own display, of the size the case needs
    "readme": 87,        # readme.run_clock's run of tools/run-clock.sh --screenshot
    "run_clock": 97,     # tools/run-clock.sh --screenshot, by hand
    "measure": 96,       # tools/measure_ticks.py
    "soak_session": 62,  # tools/soak.sh, beside a test run: its session...
    "soak": 61,          # ...and its case's display
}
FAKETIME_LIBRARY = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
# Set by the outermost session for the sessions inside it: the display to hand Wine back to.
OUTER_DISPLAY = "DESKCLOCK_SESSION_DISPLAY"
QUIET = {"stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
# The display that sessions started with a default display take (tests.e2e --display).
case_display = "case"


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


def wait_until(condition, timeout, message, interval=0.1):
    """Polls `condition` until it gives a true value, which it returns; fails after `timeout` s
    with `message` (or what `message()` gives then, for a message made of the last look)."""
    deadline = time.time() + timeout
    while True:
        value = condition()
        if value:
            return value
        check(time.time() < deadline, message() if callable(message) else message)
        time.sleep(interval)


def move_pointer(x, y):
    """Moves the pointer to x, y and waits until it is there. (xdotool's --sync waits for a
    motion event, which never comes when the pointer is there already: it would hang.)"""
    here = dict(part.split(":") for part in run(["xdotool", "getmouselocation"]).stdout.split()[:2])
    if (int(here["x"]), int(here["y"])) != (x, y):
        run(["xdotool", "mousemove", "--sync", str(x), str(y)])


def display_number(name):
    """The X display (":N") of a name in DISPLAYS, or of a number, with the offset added."""
    number = DISPLAYS[name] if name in DISPLAYS else int(name)
    return f":{number + int(os.environ.get('DESKCLOCK_DISPLAY_OFFSET', '0'))}"


def restart_wine():
    """Starts the prefix's Wine server afresh on the current display: Wine's desktop takes the
    screen size of the display it starts on. Its service processes start here with their
    output on /dev/null, so that no pipe is held open by them (a test runner waiting for a
    program's output to close would otherwise wait for them too)."""
    subprocess.run(["wineserver", "-k"], **QUIET)
    subprocess.run(["wineserver", "-w"], **QUIET)
    subprocess.run(["wineserver", "-p"], **QUIET)
    subprocess.run(["wine", "cmd", "/c", "exit"], **QUIET)


def prepare_prefix(managed=None):
    """Makes the current prefix once (its first start takes a while) and says whether Wine's
    windows are managed: with no window manager (our own display), Wine's managed windows
    wait for one, about two seconds per hidden or destroyed window; unmanaged windows do not.
    A new prefix gets unmanaged windows; `managed` True or False sets it either way."""
    prefix = os.environ["WINEPREFIX"]
    if not os.path.exists(os.path.join(prefix, "system.reg")):
        print(f"Preparing the Wine prefix {prefix} (once)...", flush=True)
        os.makedirs(os.path.dirname(prefix), exist_ok=True)
        subprocess.run(["wineboot", "--init"], **QUIET)
        managed = bool(managed)
    key = r"HKCU\Software\Wine\X11 Driver"
    if managed:
        subprocess.run(["wine", "reg", "delete", key, "/v", "Managed", "/f"], **QUIET)
    elif managed is not None:
        subprocess.run(["wine", "reg", "add", key, "/v", "Managed", "/d", "N", "/f"], **QUIET)


class Session:
    """A virtual display of one size with the Wine server bound to it.

    screen, display   the display's size and its name in DISPLAYS (or number)
    keep_display      use the current X display where there is one (a person's desktop)
    fake_time         a local date-time for the Wine server, the clock and the probe to start
                      at: each runs under libfaketime with the same offset from the real
                      clock, so they agree; only the wall clock is faked (Wine needs a real
                      monotonic clock), and dates before 1970 stall Wine
    dpi               Wine runs in a prefix of its own whose display scaling (LogPixels) is dpi
    environment       variables for Wine and everything started in the session (TZ, say)
    """

    def __init__(self, screen=(1920, 1080), display=None, fake_time=None, dpi=None,
                 environment=None, keep_display=False):
        self.screen = screen
        self.display = display_number(display or case_display)
        self.fake_time = fake_time
        self.dpi = dpi
        self.environment = dict(environment or {})
        self.keep_display = keep_display
        self.saved_environment = {}
        self.processes = []
        self.xvfb = None

    # --- the session -----------------------------------------------------------------------

    def __enter__(self):
        self.outer = os.environ.get(OUTER_DISPLAY)
        if not self.outer:  # the outermost session sets up Wine for everything inside it
            self.set_environment(
                WINEPREFIX=os.environ.get("DESKCLOCK_WINEPREFIX")
                or os.path.expanduser("~/.cache/deskclock/wine"),
                WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",  # no Mono/Gecko prompts
                LC_ALL=os.environ.get("DESKCLOCK_LOCALE", "zh_CN.UTF-8"))
        try:
            self.start_display()
            if self.fake_time:
                offset = round(self.fake_time.timestamp() - time.time())
                self.set_environment(LD_PRELOAD=FAKETIME_LIBRARY, FAKETIME=f"{offset:+d}",
                                     FAKETIME_DONT_FAKE_MONOTONIC="1")
            self.set_environment(**self.environment)
            if self.dpi:
                self.use_scaled_prefix()
            elif not self.outer:
                subprocess.run(["wineserver", "-k"], **QUIET)  # one left on another display
                prepare_prefix(managed=self.xvfb is None)
            restart_wine()
            if not self.outer:
                self.set_environment(**{OUTER_DISPLAY: self.display})
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exc):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
                process.wait()
        # Stop this session's server (the scaled prefix's, or the one on this display) and,
        # inside another session, start the outer prefix's server on the outer display again.
        subprocess.run(["wineserver", "-k"], **QUIET)
        subprocess.run(["wineserver", "-w"], **QUIET)
        for name, value in self.saved_environment.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value
        self.saved_environment = {}
        if self.outer:
            restart_wine()
        if self.xvfb:
            self.xvfb.kill()
            self.xvfb.wait()

    def start_display(self):
        if self.keep_display and run(["xdpyinfo"]).returncode == 0:
            self.display = os.environ["DISPLAY"]
            return
        # -noreset: an X server resets when its last client leaves, and a reset paints the
        # root black again; between xsetroot and Wine's first window there may be no client.
        self.xvfb = subprocess.Popen(
            ["Xvfb", self.display, "-screen", "0", f"{self.screen[0]}x{self.screen[1]}x24",
             "-nolisten", "tcp", "-noreset"], **QUIET)
        self.set_environment(DISPLAY=self.display)
        wait_until(lambda: run(["xdpyinfo"]).returncode == 0, 10,
                   f"the virtual display {self.display} did not start", interval=0.05)

    def set_environment(self, **values):
        for name, value in values.items():
            self.saved_environment.setdefault(name, os.environ.get(name))
            os.environ[name] = value

    def use_scaled_prefix(self):
        # Beside the session's prefix, made once and kept: its first start takes a while.
        subprocess.run(["wineserver", "-k"], **QUIET)
        self.set_environment(WINEPREFIX=os.environ["WINEPREFIX"] + "-scaled")
        prepare_prefix()
        subprocess.run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                        "/t", "REG_DWORD", "/d", str(self.dpi), "/f"], **QUIET)

    # --- programs in the session -----------------------------------------------------------

    def start(self, exe, *args):
        """Starts a Windows program; it is killed when the session ends, if still running."""
        process = subprocess.Popen(["wine", exe, *args], **QUIET)
        self.processes.append(process)
        return process

    def show_desktop_colour(self):
        """Paints the display's root in the desktop colour the screen checks expect, for a
        see-through window to show (after Wine's start, which paints it too)."""
        if self.xvfb:
            from .screen import DESKTOP
            run(["xsetroot", "-solid", "#%02X%02X%02X" % DESKTOP])

    def screenshot(self):
        from .screen import Screen
        width, height = self.screen
        raw = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"],
                             capture_output=True, check=True).stdout
        check(len(raw) == width * height * 3, "screenshot has an unexpected size")
        return Screen(raw, width)

    def screenshot_when(self, test):
        """A screenshot if `test(screenshot)` holds, else None: a condition for wait_until."""
        screen = self.screenshot()
        return screen if test(screen) else None

    def save_screenshot(self, name):
        """A PNG of the screen in DESKCLOCK_SCREENSHOTS, when set: for a person to look at."""
        folder = os.environ.get("DESKCLOCK_SCREENSHOTS")
        if folder:
            os.makedirs(folder, exist_ok=True)
            run(["import", "-window", "root", os.path.join(folder, name + ".png")])


def main():
    parser = argparse.ArgumentParser(description="Runs a command inside a Wine session.")
    parser.add_argument("--display", default=os.environ.get("DESKCLOCK_DISPLAY", "session"),
                        help="a name of DISPLAYS or a number (before the offset)")
    parser.add_argument("--screen", default="1920x1080", help="the virtual display's size")
    parser.add_argument("--keep-display", action="store_true",
                        help="use the current X display where there is one")
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()
    screen = tuple(int(n) for n in args.screen.split("x"))
    # Stopped by a signal, the session still stops what it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    with Session(screen=screen, display=args.display, keep_display=args.keep_display):
        try:
            return subprocess.run(args.command).returncode
        except KeyboardInterrupt:
            return 130


if __name__ == "__main__":
    sys.exit(main())
