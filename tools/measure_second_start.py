#!/usr/bin/env python3
"""Measures a second start of clock.exe from the folder of a running one, under Wine on a
virtual display (figures for docs/benchmarks.md; not a test), in the tests' own Wine session
(tests/e2e/session.py). Run from the source folder:

  python3 -m tools.measure_second_start --build DIR [--exe OLD] [--runs 5]

For each situation: the running clock answers (plain), it is frozen (SIGSTOP), or another
program holds a mutex under the name earlier clocks locked their folder with (squatted), the
seconds from starting the second clock to its window on the screen, and until the running
clock's process has ended (frozen: left out, it ends only once it may run again). With
--exe, that clock.exe is measured the same way in the same session, runs taken in turn.
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import time

from tests.e2e.clock import ClockUnderTest
from tests.e2e.session import Session, check, run, wait_until, windows_path

SITUATIONS = ("plain", "frozen", "squatted")


def one_run(s, clock, exe, situation):
    """Seconds to the new window, and to the old process's end (None where not waited for)."""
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
    started = time.monotonic()
    second = s.start(clock.exe)
    # By the process (Wine sets _NET_WM_PID): a closed client's window ids are handed out again.
    wait_until(lambda: run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(second.pid),
                            "--class", "clock.exe"]).stdout.split(),
               30, f"no new clock ({situation}, {exe})", interval=0.01)
    shown = time.monotonic() - started
    ended = None
    if situation != "frozen":
        running.wait(timeout=30)
        ended = time.monotonic() - started
    else:
        os.kill(running.pid, signal.SIGCONT)
    for process in (running, second):
        if process.poll() is None:
            process.kill()
            process.wait()
    if squatter:
        squatter.stdin.close()
        squatter.wait(timeout=10)
    wait_until(lambda: not clock.windows(), 20, "a clock is still shown")
    return shown, ended


def summary(values):
    if not values:
        return "-"
    return (f"{statistics.median(values):.2f} s ({min(values):.2f}-{max(values):.2f})")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--exe", help="another clock.exe to measure beside this build's")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    exes = {"this build": os.path.join(args.build, "app", "clock.exe")}
    if args.exe:
        exes["--exe"] = os.path.abspath(args.exe)
    figures = {(name, situation): ([], []) for name in exes for situation in SITUATIONS}
    with Session(screen=(800, 600), display="measure") as s, \
            ClockUnderTest(s, args.build) as clock:
        for _ in range(args.runs):
            for situation in SITUATIONS:
                for name, exe in exes.items():
                    shown, ended = one_run(s, clock, exe, situation)
                    figures[name, situation][0].append(shown)
                    if ended is not None:
                        figures[name, situation][1].append(ended)
    with open("/proc/loadavg") as f:
        load = f.read().split()[0]
    print(f"{args.runs} runs each, load {load}; median (min-max)")
    print("| clock.exe | running clock | new clock shown | running clock ended |")
    print("|---|---|---|---|")
    for (name, situation), (shown, ended) in figures.items():
        print(f"| {name} | {situation} | {summary(shown)} | {summary(ended)} |")


if __name__ == "__main__":
    main()
