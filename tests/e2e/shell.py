"""The clock on the desktop shell: owned by the window that holds a stand-in shell's icon view
(tests/app's fake_shell.exe: Wine has no desktop shell), the first pictures with a shell, the
shell restarting, and no shell at all. Where the clock lies in the window order as the shell
moves its windows is tested under Wine's null display driver (tests/app/desktop_follow_test.cpp):
under X, Wine takes X's stacking back into its window order."""
import time

from .clock import ClockUnderTest
from .registry import case
from .screen import (BACKGROUND_POINTS, BLACK, DESKTOP, LABELS, SEE_THROUGH, TIME_LABEL, WHITE,
                     WINDOW_SIZE, FrameRecorder, label_pixels, label_text, rule_point, window_origin)
from .session import Session, check, run, wait_until


def shell_windows():
    return run(["xdotool", "search", "--name", "Program Manager"]).stdout.split()


def start_shell(clock, *layout):
    """Starts the stand-in shell and waits for its window."""
    shell = clock.start_tool("fake_shell", *layout)
    wait_until(shell_windows, 15, "the stand-in shell showed no window")
    return shell


@case()
def attached_to_shell(build):
    """With a shell running, in each of its layouts, the clock is owned by the window that holds
    the icon view and lies just above it, not activated."""
    with Session() as s, ClockUnderTest(s, build) as clock:
        for layout, holder in (([], "Progman"), (["workerw"], "WorkerW"),
                               (["childwallpaper"], "Progman")):
            start_shell(clock, *layout)
            process, window = clock.start()
            info = clock.probe()
            check(info.get("owner_class") == holder,
                  f"owner is {info.get('owner_class')}, not {holder} ({layout})")
            check(info.get("on_owner") == "1", "the clock does not lie just above its owner")
            check(info.get("foreground") == "0", "attaching activated the clock")
            check(info.get("visible") == "1", "the clock is not visible")
            code = clock.close_with(process, window, ["Escape"], click_at=rule_point(window_origin(info)))
            check(code == 0, f"Escape after a click on the rule did not end it ({code})")
            for p in s.processes:
                p.kill()
                p.wait()
            s.processes.clear()
            # Before the next layout, the windows of these are gone from the display, so that
            # the next waits see the next shell's and clock's windows, not these.
            wait_until(lambda: not clock.windows() and not shell_windows(), 10,
                       "the windows stayed after their programs ended")


@case()
def first_frames_with_shell(build):
    """With a shell, the attachment shows the clock inside the created handler. From the
    first picture on the screen to the first tick's, every one shows the finished look or a
    part of it: the desktop through the background, never the key colour 808080 or the
    system's face colour, no text in the default black; after the first tick, all four texts."""
    with Session() as s, ClockUnderTest(s, build) as clock:
        start_shell(clock)
        left = (s.screen[0] - WINDOW_SIZE[0]) // 2
        top = (s.screen[1] - WINDOW_SIZE[1]) // 2
        recorder = FrameRecorder((left, top, *WINDOW_SIZE))
        try:
            process, window = clock.start()
            # The first tick's picture comes about a second after the first picture.
            wait_until(lambda: len(recorder.frames) > 1
                       and recorder.frames[-1][0] - recorder.frames[1][0] > 0.9, 10,
                       "no picture of the first tick")
        finally:
            frames = recorder.stop()
        check(frames[0][1].region(0, 0, *WINDOW_SIZE) == [DESKTOP] * (WINDOW_SIZE[0] * WINDOW_SIZE[1]),
              "the recording did not start before the clock")
        origin = (0, 0)
        for at, frame in frames[1:]:
            when = f"in the picture at {at:.3f} s"
            check(SEE_THROUGH not in frame.region(0, 0, *WINDOW_SIZE), f"808080 {when}")
            check(all(frame.pixel(x, y) == DESKTOP for x, y in BACKGROUND_POINTS),
                  f"the background is not see-through {when}")
            for label in LABELS:
                check(BLACK not in label_pixels(frame, origin, label), f"black text at {label} {when}")
        last = frames[-1][1]
        for label in LABELS:
            check(label_pixels(last, origin, label).count(WHITE) >= 10,
                  f"no white text at {label} after the first tick")
        check(clock.close_with(process, window, ["Escape"], click_at=rule_point((left, top))) == 0,
              "Escape did not end it with code 0")


def attached(info):
    """The probe's report if the clock is owned by a shell's window, else None."""
    return info if info.get("owner_class") in ("Progman", "WorkerW") else None


@case()
def shell_restarts(build):
    """The shell ends and starts again, three times: the clock keeps running and ticking,
    and each new shell gets it back on its icon view, in the same place."""
    with Session() as s, ClockUnderTest(s, build) as clock:
        shell = start_shell(clock)
        process, window = clock.start()
        first = clock.probe()
        check(attached(first), "not attached at start")
        for restart in range(3):
            shell.kill()
            shell.wait()
            time.sleep(1.0)  # an end that does not come has no event to wait for
            check(process.poll() is None, f"the clock ended with the shell (restart {restart})")
            alone = label_text(clock.probe(), TIME_LABEL)
            wait_until(lambda: label_text(clock.probe(), TIME_LABEL) != alone, 1.2,
                       "the clock stopped ticking without a shell")
            shell = start_shell(clock)
            back = wait_until(lambda: attached(clock.probe()), 5,
                              f"not attached to the new shell (restart {restart})")
            check(back.get("owner") != first.get("owner") or restart > 0, "owner did not change")
            check(back.get("on_owner") == "1" and back.get("foreground") == "0",
                  "re-attaching did not keep the clock just above its owner, unactivated")
            check(back.get("rect") == first.get("rect"), "re-attaching moved the clock")
        code = clock.close_with(process, window, ["Escape"], click_at=rule_point(window_origin(first)))
        check(code == 0, f"Escape did not end it ({code})")


@case()
def no_shell(build):
    """Without a shell the clock is not attached: its owner stays the hidden tool window; it is
    shown without being activated, as with a shell."""
    with Session() as s, ClockUnderTest(s, build) as clock:
        process, window = clock.start()
        info = clock.probe()
        check(info.get("owner_class") == "tk.HiddenOwner", f"owner is {info.get('owner_class')}")
        check(info.get("visible") == "1", "the clock was not shown")
        check(info.get("foreground") == "0", "the clock took the foreground at start")
        check(clock.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")
