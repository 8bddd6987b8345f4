#!/usr/bin/env python3
"""Measures a second start of clock.exe from the folder of a running one, under Wine on a
virtual display (figures for docs/benchmarks.md; not a test), in the tests' own Wine session
(tests/e2e/session.py). Run from the source folder:

  python3 -m tools.measure_second_start --build DIR [--exe OLD] [--runs 5]

For each situation: the running clock answers (plain), it is frozen (SIGSTOP), another
program holds a mutex under the name earlier clocks locked their folder with (squatted), or
ten clocks are started at once beside the running one (ten at once), the seconds from
starting the second clock to its window on the screen (ten at once: the first of the new
clocks' windows), and until the running clock's process has ended (frozen: left out, it ends
only once it may run again; ten at once: until one clock is left), and the most clocks on
the screen at any moment (X map states, polled every few milliseconds). With --exe, that
clock.exe is measured the same way in the same session, runs taken in turn.
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import time

from tests.e2e.clock import ClockUnderTest
from tests.e2e.screen import MappedClocks
from tests.e2e.session import Session, check, run, wait_until, windows_path

SITUATIONS = ("plain", "frozen", "squatted", "ten at once")


def ten_at_once(s, clock, running):
    """Seconds to the first new window, to one clock left, and the most on the screen."""
    mapped = MappedClocks()
    started = time.monotonic()
    starts = [s.start(clock.exe) for _ in range(10)]
    shown, most = None, 0
    while time.monotonic() - started < 60:
        count = mapped.count()
        most = max(most, count)
        # A new clock shows beside the running one, or in its place.
        if shown is None and (count >= 2 or (running.poll() is not None and count >= 1)):
            shown = time.monotonic() - started
        if running.poll() is not None and sum(p.poll() is None for p in starts) == 1 \
                and count == 1:
            break
    settled = time.monotonic() - started
    mapped.close()
    for process in starts:
        if process.poll() is None:
            process.kill()
            process.wait()
    return shown, settled, most


def one_run(s, clock, exe, situation):
    """Seconds to the new window, to the old process's end (None where not waited for), and
    the most clocks on the screen at once."""
    squatter = None
    if situation == "squatted":
        squatter = subprocess.Popen(
            ["wine", clock.tool("clock_probe"), "squat", "mutex", windows_path(clock.folder)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        check(squatter.stdout.readline().strip() == "squatting=1", "no squatter")
    shutil.copy(exe, clock.exe)
    running, _ = clock.start()
    if situation == "frozen":
        os.kill(running.pid, signal.SIGSTOP)
    if situation == "ten at once":
        shown, ended, most = ten_at_once(s, clock, running)
        wait_until(lambda: not clock.windows(), 20, "a clock is still shown")
        return shown, ended, most
    mapped = MappedClocks()
    most = 0
    started = time.monotonic()
    second = s.start(clock.exe)
    # By the process (Wine sets _NET_WM_PID): a closed client's window ids are handed out again.

    def new_clock_shown():
        nonlocal most
        most = max(most, mapped.count())
        return run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(second.pid),
                    "--class", "clock.exe"]).stdout.split()

    wait_until(new_clock_shown, 30, f"no new clock ({situation}, {exe})", interval=0.01)
    shown = time.monotonic() - started
    ended = None
    if situation != "frozen":
        while running.poll() is None and time.monotonic() - started < 30:
            most = max(most, mapped.count())
        ended = time.monotonic() - started
    else:
        deadline = time.monotonic() + 1.5  # the wait for the frozen clock, and a margin
        while time.monotonic() < deadline:
            most = max(most, mapped.count())
        os.kill(running.pid, signal.SIGCONT)
    mapped.close()
    for process in (running, second):
        if process.poll() is None:
            process.kill()
            process.wait()
    if squatter:
        squatter.stdin.close()
        squatter.wait(timeout=10)
    wait_until(lambda: not clock.windows(), 20, "a clock is still shown")
    return shown, ended, most


def summary(values, unit=" s", digits=2):
    if not values:
        return "-"
    return (f"{statistics.median(values):.{digits}f}{unit} "
            f"({min(values):.{digits}f}-{max(values):.{digits}f})")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--exe", help="another clock.exe to measure beside this build's")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    exes = {"this build": os.path.join(args.build, "app", "clock.exe")}
    if args.exe:
        exes["--exe"] = os.path.abspath(args.exe)
    figures = {(name, situation): ([], [], []) for name in exes for situation in SITUATIONS}
    with Session(screen=(800, 600), display="measure") as s, \
            ClockUnderTest(s, args.build) as clock:
        for _ in range(args.runs):
            for situation in SITUATIONS:
                for name, exe in exes.items():
                    shown, ended, most = one_run(s, clock, exe, situation)
                    figures[name, situation][0].append(shown)
                    if ended is not None:
                        figures[name, situation][1].append(ended)
                    figures[name, situation][2].append(most)
    with open("/proc/loadavg") as f:
        load = f.read().split()[0]
    print(f"{args.runs} runs each, load {load}; median (min-max)")
    print("| clock.exe | running clock | new clock shown | running clock ended | most clocks shown |")
    print("|---|---|---|---|---|")
    for (name, situation), (shown, ended, most) in figures.items():
        print(f"| {name} | {situation} | {summary(shown)} | {summary(ended)} "
              f"| {summary(most, unit='', digits=0)} |")


if __name__ == "__main__":
    main()
