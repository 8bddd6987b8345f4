#!/usr/bin/env python3
"""Measures when clock.exe changes its second, under Wine on a virtual display (figures for
docs/benchmarks.md; not a test), in the tests' own Wine session (tests/e2e/session.py).
Run from the source folder:

  python3 -m tools.measure_ticks --build DIR flips [--starts 10] [--seconds 30]
      starts the clock --starts times at random moments of the second and, after one second,
      records each change of its time text for --seconds (clock_probe.exe flips): how many ms
      after the true start of the second it was seen, how long the screen took to follow, and
      any second skipped or shown twice
  python3 -m tools.measure_ticks --build DIR flips --starts 1 --seconds 600      the ten-minute run
  python3 -m tools.measure_ticks --build DIR flips --beside EXE --starts 4 --seconds 160
      the same, this build's clock.exe and EXE (an older build) started in turn in one session,
      a figure for each; with --watch, beside clock_probe.exe an independent watcher of the
      time label's text (tests/app/text_watch_win.cpp, a read every 0.5 ms) reports the changes
  python3 -m tools.measure_ticks --build DIR wake [--samples 600]
      how late the tick's timer wakes by each of its ways (benchmarks/timer_wake_win.cpp):
      high-resolution waitable timer, plain waitable timer, SetCoalescableTimer, SetTimer
  python3 -m tools.measure_ticks --build DIR jump
      the wall clock (libfaketime, for the Wine server, the clock and the probe alike) jumps
      30.4 s forward and later 60.7 s back, without a notice to the clock: how many ticks until
      the flips are back on the second
  python3 -m tools.measure_ticks --build DIR cpu [--seconds 60] [--shell] [--beside EXE]
      CPU time (every thread, from /proc/PID/task/*/schedstat) of clock.exe and of benchmarks/minimal_clock_win.cpp
      running side by side; --shell with the stand-in shell running (the clock checks it each
      tick), --beside with another clock.exe (an older build) running beside them too
  python3 -m tools.measure_ticks --build DIR hover [--seconds 60] [--pointer rest|move]
      the clock twice from two folders, side by side: one centred with the pointer resting on
      its rule (its almanac open), or with --pointer move going in and out of it every 2 s,
      and one in the screen's bottom-right corner with the pointer away; the CPU time of each
      (with --exe, an older build's clock.exe both times)
  python3 -m tools.measure_ticks --build DIR follow [--rounds 20] [--layout workerw]
      under Wine's null display driver: the stand-in shell (fake_shell.exe ... measure) moves
      its windows, each move at a random moment of the second, and reports how long the clock
      took to follow each kind of move

--exe PATH measures another clock.exe (an older build, say) with this build's probe.
"""
import argparse
import contextlib
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from tests.e2e.checks import shown_seconds
from tests.e2e.clock import ClockUnderTest, tool
from tests.e2e.session import FAKETIME_LIBRARY, Failure, Session, check, move_pointer


@contextlib.contextmanager
def measured_clock(args):
    """The clock under measure in its own session: the build's clock.exe or --exe's."""
    with Session(screen=(800, 600), display="measure") as s, ClockUnderTest(s, args.build) as clock:
        if args.exe:
            shutil.copy(args.exe, clock.exe)
        yield s, clock


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def steps_of(flips):
    return [(shown_seconds(b[0]) - shown_seconds(a[0])) % 86400
            for a, b in zip(flips, flips[1:])]


def load():
    with open("/proc/loadavg") as f:
        return f.read().split()[0]


def flips_of(args, clock, exe_name):
    """One start of the clock at a random moment of the second: its flips as clock_probe.exe
    (and, with --watch, text_watch.exe) saw them."""
    phase = random.randrange(1000)
    process, window = clock.start(at_millisecond=phase)
    time.sleep(1.0)
    watcher = None
    if args.watch:
        watcher = subprocess.Popen(["wine", clock.tool("text_watch"), str(args.seconds)],
                                   stdout=subprocess.PIPE, text=True)
    flips = clock.flips(args.seconds)
    watched = []
    if watcher:
        output, _ = watcher.communicate(timeout=60)
        watched = [float(dict(part.split("=", 1) for part in line.split()[1:])["seen"])
                   for line in output.splitlines() if line.startswith("change ")]
    check(len(flips) >= args.seconds - 2, f"only {len(flips)} flips")
    clock.close_with(process, window, ["Escape"])
    return phase, flips, watched


def summary(name, seen, bad_steps, screen_delays, medians, watched):
    print(f"{name}: {len(seen)} flips: median {statistics.median(seen):.1f} ms, 99th percentile "
          f"{percentile(seen, 0.99):.1f} ms, max {max(seen):.1f} ms after the start of the second; "
          f"medians of the starts {min(medians):.1f}-{max(medians):.1f} ms; seconds skipped or "
          f"shown twice: {bad_steps}")
    shown = [d for d in screen_delays if d >= 0]
    print(f"{name}: screen after the text: median {statistics.median(shown):.1f} ms, max "
          f"{max(shown):.1f} ms; not within 200 ms: {len(screen_delays) - len(shown)}")
    if watched:
        print(f"{name}: the independent watcher: {len(watched)} changes, median "
              f"{statistics.median(watched):.2f} ms, 99th percentile {percentile(watched, 0.99):.2f}"
              f" ms, max {max(watched):.2f} ms after the start of the second")


def measure_flips(args):
    """With --beside, this build's clock and the other one start in turn, in one session."""
    exes = {"this build": None}
    if args.beside:
        exes["beside"] = args.beside
    results = {name: ([], 0, [], [], []) for name in exes}
    with measured_clock(args) as (s, clock):
        built = clock.exe
        saved = built + ".this-build"
        shutil.copy(built, saved)
        for start in range(args.starts):
            for name, exe in exes.items():
                shutil.copy(exe or saved, built)
                phase, flips, watched = flips_of(args, clock, name)
                seen, bad, screen, medians, watches = results[name]
                these = [f[1] for f in flips]
                seen += these
                screen += [f[3] for f in flips]
                bad_now = [step for step in steps_of(flips) if step != 1]
                results[name] = (seen, bad + len(bad_now), screen, medians, watches + watched)
                medians.append(statistics.median(these))
                print(f"{name}, start {start + 1} at {phase} ms: {len(flips)} flips, seen median "
                      f"{statistics.median(these):.1f} ms, max {max(these):.1f} ms, steps other "
                      f"than 1 s: {bad_now}; load {load()}", flush=True)
    for name, (seen, bad, screen, medians, watched) in results.items():
        summary(name, seen, bad, screen, medians, watched)


def measure_wake(args):
    """The tick's timer on each of its ways in turn, in one session."""
    wake = tool(args.build, "timer_wake")
    with Session(screen=(800, 600), display="measure"):
        for path in ("highres", "waitable", "coalescable", "settimer"):
            result = subprocess.run(["wine", wake, path, str(args.samples)], capture_output=True,
                                    text=True, timeout=args.samples + 60)
            line = [l for l in result.stdout.splitlines() if l.startswith("path=")]
            print((line[0] if line else f"path={path}: {result.stdout.strip()}") +
                  f" load={load()}", flush=True)


def measure_jump(args):
    offset_file = tempfile.NamedTemporaryFile("w", suffix=".faketime", delete=False)
    offset_file.write("+0s\n")
    offset_file.close()
    saved = dict(os.environ)
    os.environ.update({"LD_PRELOAD": FAKETIME_LIBRARY, "FAKETIME_TIMESTAMP_FILE": offset_file.name,
                       "FAKETIME_NO_CACHE": "1", "FAKETIME_DONT_FAKE_MONOTONIC": "1"})
    try:
        with measured_clock(args) as (s, clock):
            process, window = clock.start()
            time.sleep(1.0)
            records = []

            def probe():
                records.extend(clock.flips(16))

            watcher = threading.Thread(target=probe)
            watcher.start()
            for offset in ("+30.4s", "-30.3s"):  # forward 30.4 s, then back 60.7 s
                time.sleep(6)
                with open(offset_file.name, "w") as f:
                    f.write(offset + "\n")
                print(f"wall clock moved to {offset} of the true time", flush=True)
            watcher.join()
            for text, seen_ms, before, screen in records:
                print(f"  {text} seen {seen_ms:6.1f} ms into its second")
            clock.close_with(process, window, ["Escape"])
    finally:
        os.environ.clear()
        os.environ.update(saved)
        os.unlink(offset_file.name)


def cpu_of(pid):
    """Seconds on the CPU of every thread of the process, to the nanosecond (schedstat), where
    /proc/PID/stat counts in 10 ms ticks, too coarse for a minute of a quiet program."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:
            pass  # a thread that ended between the listing and the read
    return total / 1e9


def measure_cpu(args):
    """clock.exe beside the minimal clock, plain and colour-keyed, all three in one session;
    with --beside, another clock.exe (from a folder of its own) as well."""
    minimal = tool(args.build, "minimal_clock")
    with measured_clock(args) as (s, clock):
        move_pointer(5, 5)  # the screen's centre, where it starts, is by the clock's rule
        if args.shell:
            clock.start_tool("fake_shell")
        process, window = clock.start()
        others = [s.start(minimal), s.start(minimal, "keyed")]
        if args.beside:
            folder = tempfile.mkdtemp(prefix="clock-beside-")
            shutil.copy(args.beside, os.path.join(folder, "clock.exe"))
            others.append(s.start(os.path.join(folder, "clock.exe")))
        processes = [process] + others
        time.sleep(5)  # all started and settled
        before = [cpu_of(p.pid) for p in processes]
        time.sleep(args.seconds)
        used = [cpu_of(p.pid) - b for p, b in zip(processes, before)]
        beside = f", the other clock.exe {used[3]:.3f} s" if args.beside else ""
        print(f"CPU over {args.seconds} s side by side: clock.exe {used[0]:.3f} s, minimal "
              f"{used[1]:.3f} s (ratio {used[0] / max(used[1], 0.01):.2f}), minimal colour-keyed "
              f"{used[2]:.3f} s (ratio {used[0] / max(used[2], 0.01):.2f}){beside}; "
              f"load {load()}")
        clock.close_with(process, window, ["Escape"])
        for other in others:
            other.kill()
        if args.beside:
            shutil.rmtree(folder, ignore_errors=True)


def measure_hover(args):
    """The same clock hovered and not hovered, side by side in one session."""
    with measured_clock(args) as (s, clock):
        move_pointer(5, 5)
        folder = tempfile.mkdtemp(prefix="clock-away-")
        shutil.copy(clock.exe, os.path.join(folder, "clock.exe"))
        with open(os.path.join(folder, "config.ini"), "w") as f:
            f.write("[config]\r\npos=2\r\n")
        hovered, window = clock.start()
        away = s.start(os.path.join(folder, "clock.exe"))
        time.sleep(3)
        # The centred clock's rule, on the 800 x 600 screen at 96 dpi.
        rule = ((800 - 292) // 2 + 100, (600 - 87) // 2 + 46)
        stop = threading.Event()

        def in_and_out():
            while not stop.is_set():
                move_pointer(*rule)
                stop.wait(2)
                move_pointer(5, 5)
                stop.wait(2)
        if args.pointer == "move":
            mover = threading.Thread(target=in_and_out)
            mover.start()
        else:
            move_pointer(*rule)
        time.sleep(3)  # the tip is open
        processes = [hovered, away]
        before = [cpu_of(p.pid) for p in processes]
        time.sleep(args.seconds)
        used = [cpu_of(p.pid) - b for p, b in zip(processes, before)]
        stop.set()
        if args.pointer == "move":
            mover.join()
        print(f"CPU over {args.seconds} s side by side, pointer {args.pointer}: hovered "
              f"{used[0]:.3f} s, away {used[1]:.3f} s (ratio {used[0] / max(used[1], 0.001):.2f}); "
              f"load {load()}")
        move_pointer(5, 5)
        clock.close_with(hovered, window, ["Escape"])
        away.kill()
        shutil.rmtree(folder, ignore_errors=True)


def measure_follow(args):
    """How long the clock takes to follow each of the shell's moves, under the null driver."""
    from tests.e2e.null_display import NullDisplay
    folder = tempfile.mkdtemp(prefix="clock-follow-")
    shutil.copy(args.exe or os.path.join(args.build, "app", "clock.exe"), folder)
    with NullDisplay():
        shell = subprocess.Popen(["wine", tool(args.build, "fake_shell"), args.layout, "measure",
                                  str(args.rounds)], stdout=subprocess.PIPE, text=True)
        clock = subprocess.Popen(["wine", os.path.join(folder, "clock.exe")],
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        output, _ = shell.communicate(timeout=60 + 10 * args.rounds)
        clock.kill()
        clock.wait()
    shutil.rmtree(folder, ignore_errors=True)
    taken = {}
    for line in output.splitlines():
        if line.startswith("follow "):
            fields = dict(part.split("=", 1) for part in line.split()[1:])
            taken.setdefault(fields["move"], []).append(fields["ms"])
    check(taken, f"the shell measured nothing: {output.strip()}")
    print(f"{args.rounds} rounds, layout {args.layout}, load {load()}")
    for move, values in taken.items():
        missed = values.count("none")
        ms = sorted(float(v) for v in values if v != "none")
        print(f"{move:22} median {statistics.median(ms):7.1f} ms, min {ms[0]:6.1f}, "
              f"max {ms[-1]:7.1f}, not followed within 5 s: {missed}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--exe")
    parser.add_argument("what", choices=["flips", "jump", "cpu", "hover", "follow", "wake"])
    parser.add_argument("--pointer", choices=["rest", "move"], default="rest")
    parser.add_argument("--shell", action="store_true")
    parser.add_argument("--beside")
    parser.add_argument("--rounds", type=int, default=20)
    parser.add_argument("--layout", default="progman")
    parser.add_argument("--starts", type=int, default=10)
    parser.add_argument("--seconds", type=int, default=30)
    parser.add_argument("--samples", type=int, default=600)
    parser.add_argument("--watch", action="store_true")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    if args.what in ("cpu", "hover") and args.seconds == 30:
        args.seconds = 60
    try:
        {"flips": measure_flips, "jump": measure_jump, "cpu": measure_cpu,
         "hover": measure_hover, "follow": measure_follow, "wake": measure_wake}[args.what](args)
    except Failure as failure:
        print(f"FAILED: {failure}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
