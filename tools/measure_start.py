#!/usr/bin/env python3
"""Measures clock.exe's start-up: the seconds from starting it to the first screenshot that
shows its time, under Wine on a virtual display (figures for docs/benchmarks.md; not a
test), in the tests' own Wine session (tests/e2e/session.py). Run from the source folder:

  python3 -m tools.measure_start --build DIR [--exe OLD] [--runs 15] [--config TEXT]

With --exe, that clock.exe is measured in the same session, the two taking turns, so both
meet the same load. Prints each run, then the median and the spread of each.
"""
import argparse
import shutil
import statistics
import time

from tests.e2e.clock import ClockUnderTest
from tests.e2e.screen import TIME_LABEL, WHITE, WINDOW_SIZE, label_pixels
from tests.e2e.session import Session, check, wait_until


def one_start(s, clock, origin):
    started = time.monotonic()
    process = s.start(clock.exe)
    # No pause between looks: the figure is the first look that shows the time.
    wait_until(lambda: WHITE in label_pixels(s.screenshot(), origin, TIME_LABEL), 20,
               "no time on screen within 20 s", interval=0)
    shown = time.monotonic() - started
    check(clock.close_with(process, clock.windows()[0], ["Escape"]) == 0, "Escape did not end it")
    wait_until(lambda: not clock.windows(), 5, "the closed clock is still shown")
    return shown


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--exe", help="another clock.exe to measure in turn")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--config", default="", help="config.ini's lines for both, \\n between")
    args = parser.parse_args()
    screen = (800, 600)
    origin = ((screen[0] - WINDOW_SIZE[0]) // 2, (screen[1] - WINDOW_SIZE[1]) // 2)
    config = "[config]\n" + args.config.replace("\\n", "\n") + "\n"
    with Session(screen=screen) as s, ClockUnderTest(s, args.build) as ours, \
            ClockUnderTest(s, args.build) as theirs:
        clocks = {"this build": ours}
        if args.exe:
            shutil.copy(args.exe, theirs.exe)
            clocks[args.exe] = theirs
        times = {name: [] for name in clocks}
        for clock in clocks.values():
            clock.write_config(config)
            one_start(s, clock, origin)  # the first start fills Wine's caches for the rest
        for _ in range(args.runs):
            for name, clock in clocks.items():
                times[name].append(one_start(s, clock, origin))
    for name, values in times.items():
        print(f"{name}: " + " ".join(f"{t:.3f}" for t in values))
        print(f"  median {statistics.median(values):.3f} s, from {min(values):.3f} to "
              f"{max(values):.3f}, quartiles {' '.join(f'{q:.3f}' for q in statistics.quantiles(values, n=4))}")


if __name__ == "__main__":
    main()
