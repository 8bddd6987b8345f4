#!/usr/bin/env python3
"""clock.exe under Wine against bad settings files, in a folder with GBK names, and over a long
run; and the measurements of clock.exe (start to first paint, CPU time).

  robustness.py --build DIR CASE       CASE is one of the functions named case_* below
  robustness.py --build DIR --measure  prints the start-up and CPU figures (docs/robustness.md)

Sessions use their own display number (DESKCLOCK_E2E_DISPLAY, default 63), so that they never
meet the display of a full test run that someone starts at the same time.
"""
import argparse
import datetime
import os
import random
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e import (run_case, DATE_LABEL, LUNAR_LABEL, TIME_LABEL, WEEKDAY_LABEL, WEEKDAYS, WHITE, Failure,
                 Session, check, label_pixels, label_text, window_origin)

DISPLAY = int(os.environ.get("DESKCLOCK_E2E_DISPLAY", "63"))
# Where the window stands on a 1920x1080 screen for each placement.
CENTRE, TOP, CORNER = (814, 496), (814, 5), (1627, 943)
RED, GREEN, BLUE, BLACK = (255, 0, 0), (0, 255, 0), (0, 0, 255), (0, 0, 0)
LABELS = (TIME_LABEL, WEEKDAY_LABEL, DATE_LABEL, LUNAR_LABEL)
DEFAULTS = (WHITE, WHITE, WHITE, WHITE)
MIB = 1 << 20


def shown_seconds(text):
    hours, minutes, seconds = map(int, text.split(":"))
    return hours * 3600 + minutes * 60 + seconds


def seconds_of_day(moment):
    local = datetime.datetime.fromtimestamp(moment)
    return local.hour * 3600 + local.minute * 60 + local.second


def check_texts(info, asked_from, asked_until):
    """The time label holds a time between a second before the probe started and its end;
    the other labels hold today's texts."""
    shown = label_text(info, TIME_LABEL)
    earliest, latest = seconds_of_day(asked_from - 1), seconds_of_day(asked_until)
    value = shown_seconds(shown)
    within = (earliest <= value <= latest if earliest <= latest
              else value >= earliest or value <= latest)  # across midnight
    check(within, f"time label shows {shown}, not a time between the probe's start and end")
    today = datetime.datetime.fromtimestamp(asked_until)
    if today.hour or today.minute or today.second > 2:  # the other texts change at midnight
        check(label_text(info, WEEKDAY_LABEL) == WEEKDAYS[today.weekday()], "wrong weekday")
        check(label_text(info, DATE_LABEL) == f"{today:%Y-%m-%d}", "wrong date")
    check("年(" in label_text(info, LUNAR_LABEL), "no lunar text")
    return shown


def check_running_clock(s, colours, place):
    """Starts the clock in the session's folder; its texts are current, each label is drawn in
    its colour (and, when not white, in no white), the window stands at `place`; Escape ends
    it with exit code 0."""
    process, window = s.start_clock()
    try:
        time.sleep(0.5)
        asked = time.time()
        info = s.probe()
        check_texts(info, asked, time.time())
        origin = window_origin(info)
        check(origin == place, f"window at {origin}, expected {place}")
        screen = s.screenshot()
        for label, colour in zip(LABELS, colours):
            pixels = label_pixels(screen, origin, label)
            check(pixels.count(colour) >= 10, f"label at {label} has no text in {colour}")
            check(colour == WHITE or WHITE not in pixels, f"label at {label} has white in it")
        check(s.close_with(process, window, ["Escape"]) == 0, "Escape did not end it with code 0")
    finally:
        if process.poll() is None:  # a failed check left it running: the next row needs it gone
            process.kill()
            process.wait()


# --- bad settings files ----------------------------------------------------------------------

def garbage():
    # Fixed bytes: the same file on every run. It must not hold a section the clock reads.
    data = random.Random(20170217).randbytes(64 * 1024)
    assert b"[config]" not in data.lower()
    return data


# Each row: what config.ini is, its bytes (or None for a directory), whether another process
# holds it open, and the colours of time, weekday, date and lunar texts and the place that the
# file's reading gives.
BAD_FILES = [
    ("binary garbage", garbage(), False, DEFAULTS, CENTRE),
    ("a directory", None, False, DEFAULTS, CENTRE),
    # Wine quirk: as root (as here) chmod 000 does not stop reading, and Wine does not look at
    # Unix permissions on its own. A file opened without sharing by another Windows program
    # is what cannot be read: the profile functions then give the defaults.
    ("held open without sharing", b"[config]\r\nTime_color=FF0000\r\npos=2\r\n", True,
     DEFAULTS, CENTRE),
    ("empty", b"", False, DEFAULTS, CENTRE),
    # Wine quirk: Wine's profile reader takes a UTF-8 byte-order mark as the file's encoding
    # and skips it, so [config] on the first line is found. (Windows reads the mark as part
    # of the first line and would miss the section.)
    ("with a UTF-8 byte-order mark", b"\xef\xbb\xbf[config]\r\nTime_color=FF0000\r\npos=1\r\n",
     False, (RED, WHITE, WHITE, WHITE), TOP),
    # A value comes back cut to 10239 bytes: a colour after a megabyte of '#' is cut off and
    # the empty rest is black; a colour before a megabyte of digits keeps its first six. A
    # megabyte line without '=' is passed over.
    ("with 1 MB lines", b"[config]\r\nTime_color=" + b"#" * MIB + b"FF0000\r\n"
     + b"week_color=00FF00" + b"A" * MIB + b"\r\n" + b"x" * MIB + b"\r\npos=2\r\n",
     False, (BLACK, GREEN, WHITE, WHITE), CORNER),
    # The first of two equal keys counts, and only the first of two equal sections is read.
    ("with duplicated sections and keys", b"[config]\r\nTime_color=FF0000\r\n"
     b"Time_color=00FF00\r\npos=1\r\n[other]\r\npos=2\r\n[config]\r\nweek_color=0000FF\r\n"
     b"pos=2\r\n", False, (RED, WHITE, WHITE, WHITE), TOP),
]


def case_bad_config(build):
    """Every bad settings file: the clock starts, shows its texts in the colours and at the
    place that the file's reading gives, and ends on Escape with code 0."""
    failures = []
    with Session(build, display=DISPLAY) as s:
        path = os.path.join(s.folder, "config.ini")
        for name, data, held, colours, place in BAD_FILES:
            holder = None
            try:
                if data is None:
                    os.mkdir(path)
                else:
                    with open(path, "wb") as f:
                        f.write(data)
                if held:
                    holder = hold_open(s, path)
                check_running_clock(s, colours, place)
            except Failure as failure:
                failures.append(f"config.ini {name}: {failure}")
            finally:
                if holder:
                    holder.stdin.close()
                    holder.wait(timeout=10)
                if os.path.isdir(path):
                    os.rmdir(path)
                elif os.path.exists(path):
                    os.remove(path)
    check(not failures, "; ".join(failures))


def hold_open(s, path):
    probe = os.path.join(s.build, "tests", "app", "clock_probe.exe")
    holder = subprocess.Popen(["wine", probe, "hold", path], stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    s.processes.append(holder)
    check(holder.stdout.readline().strip() == "held=1", "could not hold config.ini open")
    return holder


# Per ANSI code page: folders named with bytes that another code page's rule would misread,
# and the name of the executable. 936: the last character of the folder and the executable's
# first have a second byte 0x5C (a backslash). 1252: "é\\" read by GBK's rule is one
# character, which would put config.ini one folder up.
NON_ASCII_FOLDERS = {
    936: (("桌面时钟", "乗数据"), "乗clock.exe"),
    1252: (("Horloge", "Café"), "clock.exe"),
}


def case_non_ascii_folder(build):
    """clock.exe in a folder named in the system's code page finds its own config.ini, not
    the decoy one folder up."""
    with Session(build, display=DISPLAY) as s:
        names, executable = NON_ASCII_FOLDERS[s.code_page()]
        assert "乗".encode("gbk")[1:] == b"\\" and "é\\".encode("cp1252")[0] in range(0x81, 0xFF)
        parent = os.path.join(s.folder, *names[:-1])
        folder = os.path.join(parent, names[-1])
        os.makedirs(folder)
        s.clock_exe = os.path.join(folder, executable)
        shutil.copy(os.path.join(build, "app", "clock.exe"), s.clock_exe)
        with open(os.path.join(folder, "config.ini"), "wb") as f:
            f.write(b"[config]\r\npos=2\r\nTime_color=FF0000\r\nlunar_color=0000FF\r\n")
        with open(os.path.join(parent, "config.ini"), "wb") as f:
            f.write(b"[config]\r\npos=1\r\nTime_color=00FF00\r\n")
        check_running_clock(s, (RED, WHITE, WHITE, BLUE), CORNER)


# --- soak ------------------------------------------------------------------------------------

SOAK_SCREEN = (800, 600)
WARM_UP = 10  # seconds: fonts, caches and Wine's own first allocations settle
# Allowed growth of the working set after warm-up. The clock allocates nothing that lives
# past a tick, so any steady growth is a leak; the bound sits well above the few pages that
# Wine's heap and the X connection move by between samples, and well below what a leak of
# one text or one GDI object per tick would add over a minute of ticks and probes.
MEMORY_SLACK = 512 * 1024


def unix_process(process):
    """The Unix process that runs the Windows program started as `process` (wine execs its
    loader in place, so it is the same process)."""
    with open(f"/proc/{process.pid}/cmdline", "rb") as f:
        check(b"clock.exe" in f.read(), "the started process is not clock.exe")
    return process.pid


def unix_figures(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    cpu = (int(fields[11]) + int(fields[12])) / ticks  # utime + stime
    with open(f"/proc/{pid}/status") as f:
        rss = next(int(line.split()[1]) * 1024 for line in f if line.startswith("VmRSS:"))
    return cpu, rss


def memory(s):
    result = subprocess.run(["wine", os.path.join(s.build, "tests", "app", "clock_probe.exe"),
                             "memory"], capture_output=True, text=True)
    figures = dict(part.split("=") for part in result.stdout.split())
    check(figures.get("memory") == "1", "the clock's memory figures could not be read")
    return int(figures["working_set"]), int(figures["pagefile"])


def case_soak(build):
    """For DESKCLOCK_SOAK_SECONDS (default 60): each second the time label holds the current
    time and steps on by one second, the time on screen changes with it, and the memory stays
    flat after warm-up."""
    seconds = int(os.environ.get("DESKCLOCK_SOAK_SECONDS", "60"))
    check(seconds > WARM_UP + 10, f"a soak needs more than {WARM_UP + 10} seconds")
    with Session(build, screen=SOAK_SCREEN, display=DISPLAY) as s:
        process, window = s.start_clock()
        pid = unix_process(process)
        origin = window_origin(s.probe())
        started = time.time()
        previous = None  # (seconds shown, time region on screen)
        steps = []
        baseline = None
        for tick in range(seconds):
            time.sleep(max(0.0, started + tick - time.time()))
            check(process.poll() is None, f"the clock ended after {tick} s")
            asked = time.time()
            shown = check_texts(s.probe(), asked, time.time())
            region = label_pixels(s.screenshot(), origin, TIME_LABEL)
            check(WHITE in region, f"no time on screen after {tick} s")
            value = shown_seconds(shown)
            if previous:
                step = (value - previous[0]) % 86400
                steps.append(step)
                check(step <= 2, f"the time jumped by {step} s to {shown} after {tick} s")
                check(steps[-2:] != [0, 0], f"the time stood at {shown} for 3 samples")
                check(step == 0 or region != previous[1],
                      f"the time changed to {shown} but not on screen")
            previous = (value, region)
            if tick == WARM_UP:
                baseline = memory(s), unix_figures(pid)
        (working_set, pagefile), (cpu, rss) = memory(s), unix_figures(pid)
        (working_set0, pagefile0), (cpu0, rss0) = baseline
        ones = steps.count(1)
        print(f"soak {seconds} s: steps of 1 s {ones}/{len(steps)}, "
              f"0 s {steps.count(0)}, 2 s {steps.count(2)}; after warm-up: working set "
              f"{working_set0 // 1024} -> {working_set // 1024} KB, pagefile "
              f"{pagefile0 // 1024} -> {pagefile // 1024} KB, Unix RSS {rss0 // 1024} -> "
              f"{rss // 1024} KB, CPU {cpu - cpu0:.2f} s over {seconds - WARM_UP} s")
        # Sampling jitter alone gives a 0 and a 2 next to each other now and then.
        check(ones >= 0.8 * len(steps), f"only {ones} of {len(steps)} samples stepped by 1 s")
        check(working_set - working_set0 <= MEMORY_SLACK, "the working set grew")
        check(pagefile - pagefile0 <= MEMORY_SLACK, "the committed memory grew")
        check(s.close_with(process, window, ["Escape"]) == 0, "Escape did not end it with code 0")


# --- measurements (not a test: figures for docs/robustness.md) -------------------------------

def measure(build, runs=7, cpu_seconds=60):
    width, height = SOAK_SCREEN
    origin = ((width - 292) // 2, (height - 87) // 2)  # centred
    with Session(build, screen=SOAK_SCREEN, display=DISPLAY) as s:
        first_paint = []
        for _ in range(runs):
            before = s.screenshot()
            check(WHITE not in label_pixels(before, origin, TIME_LABEL), "a clock is still shown")
            started = time.monotonic()
            process = s.start(s.clock_exe)
            while True:
                check(time.monotonic() - started < 20, "no time on screen within 20 s")
                if WHITE in label_pixels(s.screenshot(), origin, TIME_LABEL):
                    first_paint.append(time.monotonic() - started)
                    break
            asked = time.time()
            check_texts(s.probe(), asked, time.time())
            window = subprocess.run(["xdotool", "search", "--onlyvisible", "--class",
                                     "clock.exe"], capture_output=True, text=True).stdout.split()
            check(s.close_with(process, window[0], ["Escape"]) == 0, "Escape did not end it")
            time.sleep(0.5)
        print("start to first paint, s: " + " ".join(f"{t:.3f}" for t in first_paint)
              + f"; median {statistics.median(first_paint):.3f}")
        process, window = s.start_clock()
        pid = unix_process(process)
        time.sleep(5)
        cpu0, _ = unix_figures(pid)
        time.sleep(cpu_seconds)
        cpu, rss = unix_figures(pid)
        print(f"CPU time over {cpu_seconds} s of running, untouched: {cpu - cpu0:.3f} s "
              f"(user + system of the Wine process); RSS {rss // 1024} KB")
        check(s.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")
    size = os.path.getsize(os.path.join(build, "app", "clock.exe"))
    print(f"clock.exe: {size} bytes ({size / 1024:.0f} KB)")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--measure", action="store_true")
    parser.add_argument("case", nargs="?")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    if args.measure:
        try:
            measure(build)
        except Failure as failure:
            print(f"FAILED measure: {failure}")
            return 1
        return 0
    return run_case(globals(), args.case or "", build)


if __name__ == "__main__":
    sys.exit(main())
