#!/usr/bin/env python3
"""Compares this build's clock face, pixel for pixel, with another clock.exe's (an earlier
release, say), under Wine on a virtual display (a check for a change that must not alter the
default look; not a test: CI has no earlier build). Run from the source folder:

  python3 -m tools.compare_faces --build DIR --exe OLD [--config TEXT] [--dpi N]

Both clocks run at once in one session, each from a folder of its own with the same
config.ini but for pos: the other at the top edge (pos=1), this build's in the bottom-right
corner (pos=2). Once both show the same time text, their windows are compared; the number of
differing pixels is printed, and the exit code is 0 only when there are none.
"""
import argparse
import os
import shutil
import sys

from tests.e2e.clock import ClockUnderTest
from tests.e2e.screen import scaled
from tests.e2e.session import Session, run, wait_until


def window_pixels(screen, origin, size):
    return screen.region(origin[0], origin[1], size[0], size[1])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--exe", required=True, help="the clock.exe to compare with")
    parser.add_argument("--config", default="", help="config.ini's lines for both, \\n between")
    parser.add_argument("--dpi", type=int, default=None, help="a display scaling of the session")
    parser.add_argument("--save", help="a folder for the two windows' PNG files")
    args = parser.parse_args()
    dpi = args.dpi or 96
    size = (scaled(292, dpi), scaled(87, dpi))
    places = {"other": ((1920 - size[0]) // 2, scaled(5, dpi)),
              "this": (1920 - size[0] - scaled(1, dpi), 1080 - size[1] - scaled(50, dpi))}
    extra = args.config.replace("\\n", "\n")
    with Session(dpi=args.dpi) as s, ClockUnderTest(s, args.build) as ours, \
            ClockUnderTest(s, args.build) as theirs:
        shutil.copy(args.exe, theirs.exe)
        theirs.write_config(f"[config]\npos=1\n{extra}\n")
        ours.write_config(f"[config]\npos=2\n{extra}\n")
        processes = [theirs.start()[0], ours.start()[0]]
        # The two tick on the same second; a screenshot between their two repaints differs in
        # the time alone, so the comparison waits for one where nothing differs, a few seconds.
        seen = {}

        def same():
            screen = s.screenshot()
            a = window_pixels(screen, places["other"], size)
            b = window_pixels(screen, places["this"], size)
            seen["differing"] = sum(p != q for p, q in zip(a, b))
            return seen["differing"] == 0

        try:
            wait_until(same, 5, "")
        except Exception:  # the figure below says what differs
            pass
        if args.save:
            os.makedirs(args.save, exist_ok=True)
            for name, (x, y) in places.items():
                run(["import", "-window", "root", "-crop", f"{size[0]}x{size[1]}+{x}+{y}", "+repage",
                     os.path.join(args.save, f"{name}.png")])
        for process in processes:
            process.kill()
            process.wait()
    print(f"differing pixels: {seen['differing']} of {size[0] * size[1]}")
    return 0 if seen["differing"] == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
