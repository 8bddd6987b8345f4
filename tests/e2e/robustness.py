"""clock.exe against bad settings files and over a long run; and the measurements of clock.exe
(start to first paint, CPU time: python3 -m tests.e2e --build DIR --measure)."""
import math
import os
import random
import shutil
import statistics
import subprocess
import time

from .checks import check_running_clock, check_texts, shown_seconds
from .clock import ClockUnderTest
from .registry import case
from .screen import CENTRE, CORNER, TIME_LABEL, TOP, WHITE, WINDOW_SIZE, label_pixels, window_origin
from .session import Failure, Session, check, wait_until, windows_path

RED, GREEN, BLACK = (255, 0, 0), (0, 255, 0), (0, 0, 0)
DEFAULTS = (WHITE, WHITE, WHITE, WHITE)
MIB = 1 << 20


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


@case()
def bad_config(build):
    """Every bad settings file: the clock starts, shows its texts in the colours and at the
    place that the file's reading gives, and ends on Escape with code 0."""
    failures = []
    with Session() as s, ClockUnderTest(s, build) as clock:
        path = os.path.join(clock.folder, "config.ini")
        for name, data, held, colours, place in BAD_FILES:
            holder = None
            try:
                if data is None:
                    os.mkdir(path)
                else:
                    with open(path, "wb") as f:
                        f.write(data)
                if held:
                    holder = hold_open(clock, path)
                check_running_clock(clock, colours, place)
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


@case()
def long_config_path(build):
    """A clock in a folder whose config.ini path is longer than the 260 characters the profile
    functions take (271 here; the executable's own path is shorter, 269): it reads its
    settings all the same."""
    with Session() as s, ClockUnderTest(s, build) as clock:
        base = windows_path(clock.folder)
        # Two folders, the second as long as it takes for 271 characters in all. (winepath
        # itself cuts its answers at 260 characters: the base is named, not the whole.)
        first = "a" * 120
        second = "b" * (271 - len(base + "\\" + first + "\\" + "\\config.ini"))
        folder = os.path.join(clock.folder, first, second)
        os.makedirs(folder)
        shutil.copy(clock.exe, folder)
        deep = ClockUnderTest(s, build, exe=os.path.join(folder, "clock.exe"))
        with open(os.path.join(folder, "config.ini"), "wb") as f:
            f.write(b"[config]\r\npos=2\r\nTime_color=FF0000\r\n")
        check_running_clock(deep, (RED, WHITE, WHITE, WHITE), CORNER)


def hold_open(clock, path, how="hold"):
    """clock_probe.exe holds `path` open until stdin ends: `how` "hold" shares nothing,
    "hold-shared" shares reading and writing but not deletion (nor so a replacement)."""
    holder = subprocess.Popen(["wine", clock.tool("clock_probe"), how, path],
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True)
    clock.session.processes.append(holder)
    check(holder.stdout.readline().strip() == "held=1", "could not hold config.ini open")
    return holder


# --- messages from other programs ------------------------------------------------------------

@case()
def posted_dpi_change(build):
    """WM_DPICHANGED posted by another program with an lParam that is no rectangle (0x10,
    0x1234, 0): the clock keeps running where it was, at its size, and ticks on the screen;
    Escape ends it with 0."""
    with Session() as s, ClockUnderTest(s, build) as clock:
        process, window = clock.start()
        info = clock.probe()
        origin, rect = window_origin(info), info["rect"]
        for lparam in ("0x10", "0x1234", "0"):
            posted = clock.probe_tool("post", "0x02E0", "0x00900090", lparam).stdout.strip()
            check(posted == "posted=1", f"WM_DPICHANGED with lParam {lparam} not posted")
            first = label_pixels(s.screenshot(), origin, TIME_LABEL)
            wait_until(lambda: s.screenshot_when(
                lambda shot: WHITE in label_pixels(shot, origin, TIME_LABEL)
                and label_pixels(shot, origin, TIME_LABEL) != first), 2.5,
                f"the time on screen stood still after lParam {lparam}")
            check(process.poll() is None, f"the clock ended after lParam {lparam}")
            check(clock.probe().get("rect") == rect, f"the clock moved or resized after {lparam}")
        check(clock.close_with(process, window, ["Escape"]) == 0, "Escape did not end it with code 0")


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


def memory(clock):
    figures = dict(part.split("=") for part in clock.probe_tool("memory").stdout.split())
    check(figures.get("memory") == "1", "the clock's memory figures could not be read")
    return int(figures["working_set"]), int(figures["pagefile"])


@case(timeout=300, environment={"DESKCLOCK_SOAK_SECONDS": "60"})  # tools/soak.sh runs it longer
def soak(build):
    """For DESKCLOCK_SOAK_SECONDS (default 60): each second the time label holds the current
    time and steps on by one second, the time on screen changes with it, and the memory stays
    flat after warm-up."""
    seconds = int(os.environ.get("DESKCLOCK_SOAK_SECONDS", "60"))
    check(seconds > WARM_UP + 10, f"a soak needs more than {WARM_UP + 10} seconds")
    with Session(screen=SOAK_SCREEN) as s, ClockUnderTest(s, build) as clock:
        process, window = clock.start()
        pid = unix_process(process)
        origin = window_origin(clock.probe())
        # Samples fall 0.4 s into the system's second, well clear of the tick just after its
        # start, so that the probe's text and the screenshot belong to the same second.
        started = math.floor(time.time()) + 1.4
        previous = None  # (seconds shown, time region on screen or None)
        steps = []
        baseline = None
        for tick in range(seconds):
            time.sleep(max(0.0, started + tick - time.time()))  # one sample a second
            check(process.poll() is None, f"the clock ended after {tick} s")
            asked = time.time()
            shown = check_texts(clock.probe(), asked, time.time())
            region = label_pixels(s.screenshot(), origin, TIME_LABEL)
            check(WHITE in region, f"no time on screen after {tick} s")
            if math.floor(time.time()) != math.floor(asked):
                region = None  # a slow sample: the screenshot may show the next second
            value = shown_seconds(shown)
            if previous:
                step = (value - previous[0]) % 86400
                steps.append(step)
                check(step <= 2, f"the time jumped by {step} s to {shown} after {tick} s")
                check(steps[-2:] != [0, 0], f"the time stood at {shown} for 3 samples")
                check(step == 0 or None in (region, previous[1]) or region != previous[1],
                      f"the time changed to {shown} but not on screen")
            previous = (value, region)
            if tick == WARM_UP:
                baseline = memory(clock), unix_figures(pid)
        (working_set, pagefile), (cpu, rss) = memory(clock), unix_figures(pid)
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
        check(clock.close_with(process, window, ["Escape"]) == 0, "Escape did not end it with code 0")


# --- measurements (not a test: figures for docs/robustness.md) -------------------------------

def measure(build, runs=7, cpu_seconds=60):
    width, height = SOAK_SCREEN
    origin = ((width - WINDOW_SIZE[0]) // 2, (height - WINDOW_SIZE[1]) // 2)  # centred
    with Session(screen=SOAK_SCREEN) as s, ClockUnderTest(s, build) as clock:
        first_paint = []
        for _ in range(runs):
            before = s.screenshot()
            check(WHITE not in label_pixels(before, origin, TIME_LABEL), "a clock is still shown")
            started = time.monotonic()
            process = s.start(clock.exe)
            # No pause between looks: the figure is the first look that shows the time.
            wait_until(lambda: WHITE in label_pixels(s.screenshot(), origin, TIME_LABEL), 20,
                       "no time on screen within 20 s", interval=0)
            first_paint.append(time.monotonic() - started)
            asked = time.time()
            check_texts(clock.probe(), asked, time.time())
            check(clock.close_with(process, clock.windows()[0], ["Escape"]) == 0, "Escape did not end it")
            wait_until(lambda: not clock.windows(), 5, "the closed clock is still shown")
        print("start to first paint, s: " + " ".join(f"{t:.3f}" for t in first_paint)
              + f"; median {statistics.median(first_paint):.3f}")
        process, window = clock.start()
        pid = unix_process(process)
        time.sleep(5)  # started and settled
        cpu0, _ = unix_figures(pid)
        time.sleep(cpu_seconds)
        cpu, rss = unix_figures(pid)
        print(f"CPU time over {cpu_seconds} s of running, untouched: {cpu - cpu0:.3f} s "
              f"(user + system of the Wine process); RSS {rss // 1024} KB")
        check(clock.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")
    size = os.path.getsize(os.path.join(build, "app", "clock.exe"))
    print(f"clock.exe: {size} bytes ({size / 1024:.0f} KB)")
