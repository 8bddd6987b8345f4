"""Starting and closing: the first second, the keys that close the clock and those that do
not, no system menu, a second start from the same folder."""
import datetime
import os
import shutil
import signal
import subprocess
import tempfile
import time

from .clock import ClockUnderTest, rule_of
from .registry import case
from .screen import (CENTRE, CORNER, DATE_LABEL, LABELS, LUNAR_LABEL, RULE, TIME_LABEL, TOP,
                     WEEKDAY_LABEL, WEEKDAYS, WHITE, WINDOW_SIZE, FrameRecorder, MappedClocks, drag,
                     label_pixels, label_text, read_time_from_screen, rule_point, window_origin)
from .session import (FAKETIME_LIBRARY, Failure, Session, check, move_pointer, run, wait_until,
                      windows_path)


def times_around(now, before, after):
    return {f"{t.hour}:{t.minute:02}:{t.second:02}" for t in
            (now + datetime.timedelta(seconds=d) for d in range(-before, after + 1))}


@case(labels=("codepage",))
def first_second(build):
    """In the first second the clock shows the current texts, never the creation texts."""
    with Session() as s, ClockUnderTest(s, build) as clock:
        process, window = clock.start()
        now = datetime.datetime.now()
        info = clock.probe()
        shown = label_text(info, TIME_LABEL)
        check(shown in times_around(now, 2, 2), f"time label shows {shown!r}, expected about {now:%H:%M:%S}")
        check(label_text(info, WEEKDAY_LABEL) == WEEKDAYS[now.weekday()], "wrong weekday")
        check(label_text(info, DATE_LABEL) == f"{now:%Y-%m-%d}", "wrong date")
        lunar = label_text(info, LUNAR_LABEL)
        check(lunar != "农历：2017/02/17" and "年(" in lunar, f"lunar label shows {lunar!r}")
        origin = window_origin(info)
        # OCR can misread a glyph now and then: up to three readings, each of a new second.
        readings = []
        for _ in range(3):
            readings.append(read_time_from_screen(origin))
            seen = times_around(now, 2, (datetime.datetime.now() - now).seconds + 2)
            if readings[-1] in seen:
                break
        check(readings[-1] in seen, f"the screen shows {readings} as the time, not the current time")
        first = s.screenshot()
        check(WHITE in label_pixels(first, origin, TIME_LABEL), "no white time text on screen")
        second = wait_until(lambda: s.screenshot_when(
            lambda shot: label_pixels(shot, origin, TIME_LABEL) != label_pixels(first, origin, TIME_LABEL)),
            1.3, "the time on screen did not change within 1.3 s")
        check(label_pixels(first, origin, DATE_LABEL) == label_pixels(second, origin, DATE_LABEL)
              or now.hour == 23,
              "the date on screen was redrawn differently within the day")
        s.save_screenshot("first_second")
        check(clock.close_with(process, window, ["Escape"]) == 0, "Escape did not end it with code 0")


@case()
def escape_with_modifiers(build):
    """Shift, Ctrl and Alt with Escape leave the clock open; Escape alone closes it with 0."""
    with Session() as s, ClockUnderTest(s, build) as clock:
        process, window = clock.start()
        on_rule = rule_of(window)
        for keys in (["shift+Escape"], ["ctrl+Escape"], ["alt+Escape"], ["Return"], ["F1"]):
            move_pointer(*on_rule)
            run(["xdotool", "click", "1"])  # the clock has the keyboard once clicked
            time.sleep(0.2)  # Wine takes the focus change in after the X server reports it
            check(clock.probe().get("foreground") == "1", "a click did not activate the clock")
            run(["xdotool", "key", *keys])
            time.sleep(0.7)  # a close that does not come has no event to wait for
            check(process.poll() is None, f"{keys[0]} closed the clock")
        check(clock.close_with(process, window, ["Escape"]) == 0, "Escape did not end it with code 0")


@case()
def no_system_menu(build):
    """Alt+Space then N (Minimize), as a user would try: no menu, the clock stays and keeps
    ticking on the screen; Alt+F4 closes it with exit code 0."""
    with Session() as s, ClockUnderTest(s, build) as clock:
        process, window = clock.start()
        origin = window_origin(clock.probe())
        rule = rule_point(origin)
        move_pointer(*rule)
        run(["xdotool", "click", "1"])
        # No menu and no minimising have no event to wait for: the keys are given time.
        time.sleep(0.3)
        run(["xdotool", "key", "alt+space"])
        time.sleep(0.5)
        run(["xdotool", "key", "n"])
        time.sleep(0.5)
        check(process.poll() is None, "the clock ended")
        info = clock.probe()
        check(info.get("visible") == "1" and window_origin(info) == origin, "the clock moved or went")
        check(int(info["style"], 16) & 0x20000000 == 0, "the clock is minimised")  # WS_MINIMIZE
        first = label_pixels(s.screenshot(), origin, TIME_LABEL)

        def ticked(shot):
            now = label_pixels(shot, origin, TIME_LABEL)
            return WHITE in now and now != first

        wait_until(lambda: s.screenshot_when(ticked), 1.2, "the time on screen stands still")
        check(clock.close_with(process, window, ["alt+F4"], click_at=rule) == 0,
              "Alt+F4 did not end it with code 0")


@case(labels=("codepage",))
def second_start(build):
    """A second start from the same folder replaces the running clock, which ends with exit
    code 0; the new one reads config.ini afresh. A clock from another folder runs beside it."""
    with Session() as s, ClockUnderTest(s, build) as clock:
        clock.write_config("[config]\npos=1\n")
        first, _ = clock.start()
        check(window_origin(clock.probe()) == TOP, "the first clock is not at the top")
        clock.write_config("[config]\npos=2\n")
        second = s.start(clock.exe)
        try:
            code = first.wait(timeout=20)
        except subprocess.TimeoutExpired:
            raise Failure("the running clock did not end when started again")
        check(code == 0, f"the replaced clock ended with {code}")
        wait_until(lambda: clock.probe().get("rect", "").startswith("%d,%d," % CORNER), 20,
                   "the new clock did not open in the corner that the edited config.ini gives")
        check(len(clock.windows()) == 1, "more than one clock on the screen")
        other = os.path.join(clock.folder, "other")
        os.makedirs(other)
        shutil.copy(clock.exe, other)
        third = s.start(os.path.join(other, "clock.exe"))  # no config.ini: centred
        wait_until(lambda: len(clock.windows()) == 2, 20,
                   "a clock from another folder did not open beside the running one")
        time.sleep(1.0)  # a close that does not come has no event to wait for
        check(second.poll() is None, "the clock of the other folder closed this one")
        windows = clock.windows()
        check(clock.close_with(third, windows[0], ["Escape"], click_at=rule_point(CENTRE)) == 0,
              "Escape did not end the centred clock with code 0")
        check(clock.close_with(second, windows[0], ["Escape"], click_at=rule_point(CORNER)) == 0,
              "Escape did not end the corner clock with code 0")


@case()
def clock_set_back(build):
    """The system clock set back an hour between two starts from one folder (a corrected clock,
    a resumed virtual machine): the new start still replaces the running clock, which ends with
    code 0, and the new clock, at the place its config.ini gives, shows the time set back."""
    with tempfile.TemporaryDirectory() as folder:
        # libfaketime reads the offset from this file on every reading of the wall clock, in
        # the Wine server, the clocks and the probe alike: the whole system's time goes back.
        offset = os.path.join(folder, "offset")
        with open(offset, "w") as f:
            f.write("+0")
        faked = {"LD_PRELOAD": FAKETIME_LIBRARY, "FAKETIME_TIMESTAMP_FILE": offset,
                 "FAKETIME_NO_CACHE": "1", "FAKETIME_DONT_FAKE_MONOTONIC": "1"}
        with Session(environment=faked) as s, ClockUnderTest(s, build) as clock:
            clock.write_config("[config]\npos=1\n")
            first, _ = clock.start()
            check(window_origin(clock.probe()) == TOP, "the first clock is not at the top")
            with open(offset, "w") as f:
                f.write("-3600")
            clock.write_config("[config]\npos=2\n")
            second = s.start(clock.exe)
            try:
                code = first.wait(timeout=20)
            except subprocess.TimeoutExpired:
                raise Failure("the running clock did not end when started again after the "
                              "time went back")
            check(code == 0, f"the replaced clock ended with {code}")
            wait_until(lambda: clock.probe().get("rect", "").startswith("%d,%d," % CORNER), 20,
                       "the new clock is not in the corner that the edited config.ini gives")
            time.sleep(1.0)  # a close that does not come has no event to wait for
            check(second.poll() is None, "the new clock ended")
            check(len(clock.windows()) == 1, "more than one clock on the screen")
            back = datetime.datetime.now() - datetime.timedelta(hours=1)
            shown = label_text(clock.probe(), TIME_LABEL)
            check(shown in times_around(back, 2, 2), f"the clock shows {shown}, not {back:%H:%M:%S}")
            check(WHITE in label_pixels(s.screenshot(), CORNER, TIME_LABEL),
                  "no time on the screen in the corner")
            check(clock.close_with(second, clock.windows()[0], ["Escape"],
                                   click_at=rule_point(CORNER)) == 0,
                  "Escape did not end the new clock with code 0")


@case()
def close_during_drag(build):
    """Closed while the rule is held in a drag (by Alt+F4, by another program's WM_CLOSE, by a
    second start from the same folder), the clock ends with exit code 0 once the button is let
    go, and no process is left; after the second start one clock runs."""
    failures = []
    with Session() as s, ClockUnderTest(s, build) as clock:
        for way in ("alt+F4", "WM_CLOSE", "second start"):
            process, window = clock.start()
            drag(*rule_point(window_origin(clock.probe())), dx=30, dy=20, release=False)
            if way == "alt+F4":
                run(["xdotool", "key", "alt+F4"])
            elif way == "WM_CLOSE":
                clock.probe_tool("close")
            else:
                replacement = s.start(clock.exe)
            try:
                wait_until(lambda: window not in clock.windows(), 15,
                           "the window stayed while the button was held")
            finally:
                run(["xdotool", "mouseup", "1"])
            try:
                code = process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                code = "none: it still runs"
            if code != 0:
                failures.append(f"{way}: exit code {code}")
                process.kill()
                process.wait()
            if way == "second start":
                wait_until(lambda: len(clock.windows()) == 1, 15, "the new clock did not open")
                time.sleep(1.0)  # a second clock that does not come has no event to wait for
                windows = clock.windows()
                check(len(windows) == 1, f"{len(windows)} clocks run after the second start")
                check(clock.close_with(replacement, windows[0], ["Escape"],
                                   click_at=rule_point(window_origin(clock.probe()))) == 0,
                      "Escape did not end the new clock with code 0")
    check(not failures, "; ".join(failures))


def replace_running(s, clock, running, exe, what):
    """Starts `exe` while the clock `running` runs: the running one must end with 0 and one
    clock be left. Gives the new clock's process and what went wrong (or None)."""
    replacement = s.start(exe)
    try:
        code = running.wait(timeout=10)
    except subprocess.TimeoutExpired:
        code = "none: it still runs"
    try:
        wait_until(lambda: len(clock.windows()) == 1 and replacement.poll() is None, 15,
                   "not one clock on the screen")
    except Failure as failure:
        return replacement, f"{what}: {failure}"
    return replacement, None if code == 0 else f"{what}: the running clock ended with {code}"


@case()
def one_clock_per_folder(build):
    """Started again from its folder by another path to it (the folder's short name, a drive
    letter mapped to it, a symbolic link to it), the clock replaces the running one each time:
    that one ends with 0 and one clock is left."""
    failures = []
    with Session() as s, ClockUnderTest(s, build) as clock:
        # Before the drive exists: Wine then names the folder by it.
        short = clock.probe_tool("short", windows_path(clock.folder)).stdout.strip().split("=", 1)[-1]
        check(short and short != windows_path(clock.folder), "the folder has no short name")
        link = clock.folder + "-link"
        os.symlink(clock.folder, link)
        devices = os.path.join(os.environ["WINEPREFIX"], "dosdevices")
        letter = next(c for c in "qrstuvwxy" if not os.path.lexists(os.path.join(devices, c + ":")))
        drive = os.path.join(devices, letter + ":")
        os.symlink(clock.folder, drive)  # what "subst" does, made from the Unix side
        try:
            running, _ = clock.start()
            for what, exe in (("by its short name", short + "\\clock.exe"),
                              ("through a mapped drive", letter + ":\\clock.exe"),
                              ("through a symbolic link", os.path.join(link, "clock.exe"))):
                running, failure = replace_running(s, clock, running, exe, what)
                if failure:
                    failures.append(failure)
            check(clock.close_with(running, clock.windows()[0], ["Escape"],
                               click_at=rule_point(window_origin(clock.probe()))) == 0,
                  "Escape did not end the last clock with code 0")
        finally:
            os.remove(drive)
            os.remove(link)
    check(not failures, "; ".join(failures))


@case()
def frozen_clock(build):
    """A clock of the folder that is frozen (stopped) when the clock is started again is ended,
    with the new one on the screen within 1.5 s; a third start then replaces the second, and
    one clock is left once the frozen process may run again."""
    with Session() as s, ClockUnderTest(s, build) as clock:
        frozen, _ = clock.start()
        os.kill(frozen.pid, signal.SIGSTOP)
        try:
            started = time.monotonic()
            second = s.start(clock.exe)
            # Wine quirk: the frozen process's X window stays until that process runs again.
            wait_until(lambda: len(clock.windows()) == 2, 15, "no new clock on the screen")
            shown = time.monotonic() - started
            check(shown < 1.5, f"the new clock was shown {shown:.1f} s after the start")
            third, failure = None, None
            third = s.start(clock.exe)
            try:
                code = second.wait(timeout=10)
            except subprocess.TimeoutExpired:
                code = "none: it still runs"
            check(code == 0, f"the second clock ended with {code} at the third start")
        finally:
            os.kill(frozen.pid, signal.SIGCONT)
        try:
            frozen.wait(timeout=10)
        except subprocess.TimeoutExpired:
            raise Failure("the frozen clock runs on once it may run again")
        wait_until(lambda: len(clock.windows()) == 1, 10, "not one clock on the screen")
        check(third.poll() is None, "the third clock is not the one left")
        s.save_screenshot("frozen_clock_then_third_start")
        check(clock.close_with(third, clock.windows()[0], ["Escape"],
                           click_at=rule_point(window_origin(clock.probe()))) == 0,
              "Escape did not end the third clock with code 0")


# How long a picture of the clock may show its rule without all its texts: the moment it takes
# to paint the labels (a few milliseconds under Wine), far below the second that a wait for a
# frozen clock lasts.
BARE_FACE_SECONDS = 0.1


@case()
def face_while_replacing_a_frozen_clock(build):
    """While the new clock waits for a frozen clock of the folder to go, it shows its whole
    face: no picture of it shows the rule without all four texts for longer than it takes to
    paint them, where before the labels waited for the end of the wait."""
    with Session() as s, ClockUnderTest(s, build) as clock:
        clock.write_config("[config]\npos=1\n")
        frozen, _ = clock.start()
        os.kill(frozen.pid, signal.SIGSTOP)
        try:
            clock.write_config("[config]\npos=2\n")
            recorder = FrameRecorder((*CORNER, *WINDOW_SIZE))
            second = s.start(clock.exe)
            time.sleep(2.0)  # the whole wait (a second) and the first ticks after it
            frames = recorder.stop()
        finally:
            os.kill(frozen.pid, signal.SIGCONT)
        # Each picture stands until the next; the labels paint one after another within a
        # few milliseconds, and a repainted label is cleared just before its text is drawn.
        standing = [(at, f, later - at) for (at, f), (later, _) in zip(frames, frames[1:])]
        faces = [(at, f, lasted) for at, f, lasted in standing
                 if WHITE in label_pixels(f, (0, 0), RULE)]
        check(faces, "the new clock never showed in the corner")
        bare = [f"{lasted:.2f} s at {at:.2f} s" for at, f, lasted in faces
                if lasted > BARE_FACE_SECONDS
                and any(label_pixels(f, (0, 0), label).count(WHITE) < 10 for label in LABELS)]
        check(not bare, f"the new clock showed its rule without all its texts for {', '.join(bare)}")
        check(second.poll() is None, "the new clock ended")
        frozen.wait(timeout=10)
        check(clock.close_with(second, clock.windows()[0], ["Escape"],
                               click_at=rule_point(CORNER)) == 0,
              "Escape did not end the new clock with code 0")


@case()
def ten_starts_at_once(build):
    """Ten clocks started from one folder at the same moment: at no moment are more than two
    on the screen (the one leaving and the one staying), and one is left; the others end with
    code 0."""
    with Session() as s, ClockUnderTest(s, build) as clock:
        mapped = MappedClocks()
        starts = [s.start(clock.exe) for _ in range(10)]
        most, deadline = 0, time.monotonic() + 30
        while time.monotonic() < deadline:
            most = max(most, mapped.count())
            running = [p for p in starts if p.poll() is None]
            if len(running) == 1 and mapped.count() == 1:
                break
        mapped.close()
        check(most <= 2, f"{most} clocks were on the screen at once")
        time.sleep(1.0)  # a second clock that does not come has no event to wait for
        running = [p for p in starts if p.poll() is None]
        check(len(running) == 1 and len(clock.windows()) == 1, "not one clock left")
        codes = [p.returncode for p in starts if p is not running[0]]
        check(codes == [0] * 9, f"the other clocks ended with {codes}")
        check(clock.close_with(running[0], clock.windows()[0], ["Escape"],
                               click_at=rule_point(window_origin(clock.probe()))) == 0,
              "Escape did not end the clock with code 0")


@case()
def unreachable_clock(build):
    """A clock of the folder that this start can neither ask to close nor end (it does not
    answer, and its process lets others only wait on it and read its name, or not even that:
    started elevated or by another user): the new start yields, ending with code 0, rather
    than run beside it; the running clock is left as it was."""
    failures = []
    with Session() as s, ClockUnderTest(s, build) as clock:
        guard_exe = os.path.join(clock.folder, "clock_probe.exe")  # from the clock's folder
        shutil.copy(clock.tool("clock_probe"), guard_exe)
        for rights in ("limited", "none"):
            guard = subprocess.Popen(["wine", guard_exe, "guard", rights, windows_path(clock.folder)],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True)
            s.processes.append(guard)
            check(guard.stdout.readline().strip() == "guarded=1", f"no guarded clock ({rights})")
            started = s.start(clock.exe)
            try:
                code = started.wait(timeout=15)
                if code != 0:
                    failures.append(f"{rights}: the new start ended with {code}")
            except subprocess.TimeoutExpired:
                failures.append(f"{rights}: the new start runs beside the running clock")
                started.kill()
                started.wait()
            if guard.poll() is not None:
                failures.append(f"{rights}: the running clock was ended")
            guard.stdin.close()
            guard.wait(timeout=10)
            wait_until(lambda: not clock.windows(), 10, "a clock is still shown")
    check(not failures, "; ".join(failures))


@case()
def hostile_names(build):
    """Another program holding a mutex, or an event, under the name earlier clocks locked their
    folder with, and a window of its own marked as the folder's clock: a second start still
    replaces the running clock at once, and the other program is left alone."""
    failures = []
    with Session() as s, ClockUnderTest(s, build) as clock:
        for kind in ("mutex", "event"):
            squatter = subprocess.Popen(
                ["wine", clock.tool("clock_probe"), "squat", kind, windows_path(clock.folder)],
                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            s.processes.append(squatter)
            check(squatter.stdout.readline().strip() == "squatting=1", f"no {kind} squatter")
            running, _ = clock.start()
            started = time.monotonic()
            running, failure = replace_running(s, clock, running, clock.exe, f"a {kind} squatter")
            took = time.monotonic() - started
            if failure:
                failures.append(failure)
            elif took > 1.5:
                failures.append(f"a {kind} squatter: the clock was replaced after {took:.1f} s")
            if squatter.poll() is not None:
                failures.append(f"the {kind} squatter was ended")
            squatter.stdin.close()
            squatter.wait(timeout=10)
            check(clock.close_with(running, clock.windows()[0], ["Escape"],
                               click_at=rule_point(window_origin(clock.probe()))) == 0,
                  "Escape did not end the clock with code 0")
            wait_until(lambda: not clock.windows(), 10, "the closed clock is still shown")
    check(not failures, "; ".join(failures))


@case()
def two_starts_at_once(build):
    """Two clocks started from one folder at the same moment, whichever of them gets to the
    other first, leave one clock; the other ends with 0."""
    with Session() as s, ClockUnderTest(s, build) as clock:
        for _ in range(3):
            starts = [s.start(clock.exe), s.start(clock.exe)]

            def settled():
                running = [p for p in starts if p.poll() is None]
                return running if len(running) == 1 and len(clock.windows()) == 1 else None

            running = wait_until(settled, 20, "not one clock left")[0]
            time.sleep(1.0)  # a second clock that does not come has no event to wait for
            check(len(clock.windows()) == 1 and running.poll() is None, "not one clock left")
            ended = starts[0] if running is starts[1] else starts[1]
            check(ended.returncode == 0, f"the other clock ended with {ended.returncode}")
            check(clock.close_with(running, clock.windows()[0], ["Escape"],
                               click_at=rule_point(window_origin(clock.probe()))) == 0,
                  "Escape did not end the clock with code 0")
            wait_until(lambda: not clock.windows(), 10, "the closed clock is still shown")
