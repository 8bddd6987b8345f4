"""tools/run-clock.sh's run of a built clock.exe, in the one Wine session of the project.

  python3 -m tests.e2e.run_clock EXE                    on the current display until Escape
                                                        closes it
  python3 -m tests.e2e.run_clock EXE --screenshot FILE  on a virtual display: start the clock,
                                                        save a screenshot of it with a margin
                                                        of desktop to FILE once it has ticked,
                                                        close it with Escape, and exit with
                                                        the clock's exit code
"""
import argparse
import os
import subprocess
import sys

from .screen import TIME_LABEL, label_pixels
from .clock import ClockUnderTest
from .session import Failure, Session, run, wait_until


def run_on_desktop(exe):
    with Session(keep_display=True) as s, ClockUnderTest(s, exe=exe):
        print("clock.exe is running; press Escape on it to close it.", flush=True)
        return subprocess.run(["wine", exe]).returncode


def screenshot(exe, path):
    # DESKCLOCK_DISPLAY: readme.run_clock runs this beside a person's own run.
    with Session(display=os.environ.get("DESKCLOCK_DISPLAY", "run_clock")) as s, \
            ClockUnderTest(s, exe=exe) as clock:
        process, window = clock.start()
        geometry = dict(line.split("=", 1) for line in
                        run(["xdotool", "getwindowgeometry", "--shell", window]).stdout.split())
        x, y, width, height = (int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        # Once the time has changed on the screen, the screenshot shows a running clock.
        first = label_pixels(s.screenshot(), (x, y), TIME_LABEL)
        wait_until(lambda: s.screenshot_when(lambda shot: label_pixels(shot, (x, y), TIME_LABEL) != first),
                   5, "the clock's time did not change on the screen")
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        run(["import", "-window", "root", "-crop", f"{width + 40}x{height + 40}+{x - 20}+{y - 20}",
             "+repage", path])
        code = clock.close_with(process, window, ["Escape"])
        if code is None:  # a clock that ignores Escape is a failure
            raise Failure("clock.exe did not close on Escape")
    print(f"Screenshot saved to {os.path.realpath(path)}; clock.exe exited with code {code}.")
    return code


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("exe")
    parser.add_argument("--screenshot", metavar="FILE")
    args = parser.parse_args()
    exe = os.path.abspath(args.exe)
    if not args.screenshot:
        return run_on_desktop(exe)
    try:
        return screenshot(exe, args.screenshot)
    except Failure as failure:
        print(failure, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
