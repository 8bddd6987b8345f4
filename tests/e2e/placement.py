"""Where the clock stands: each pos on two screen sizes, a drag by the rule, display scaling
(a prefix with LogPixels set), and display mode changes inside a Wine virtual desktop."""
from .clock import ClockUnderTest
from .registry import case
from .screen import (CENTRE, CORNER, DATE_LABEL, DESKTOP, LUNAR_LABEL, RULE, SEE_THROUGH, TIME_LABEL,
                     TOP, WEEKDAY_LABEL, WHITE, drag, label_pixels, rule_point, scaled, scaled_rect,
                     window_origin)
from .session import Session, check, wait_until


def placement(build, screen, places):
    """For each (pos, expected top-left): the clock opens there on a screen of `screen`."""
    for pos, expected in places:
        with Session(screen=screen) as s, ClockUnderTest(s, build) as clock:
            if pos is not None:
                clock.write_config(f"[config]\npos={pos}\n")
            process, window = clock.start()
            origin = window_origin(clock.probe())
            check(origin == expected, f"{screen} pos {pos!r}: window at {origin}, expected {expected}")
            check(clock.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")


@case(labels=("codepage",))
def placement_1920(build):
    placement(build, (1920, 1080), ((None, CENTRE), ("1", TOP), ("2", CORNER), ("01", CENTRE)))


@case()
def placement_1366(build):
    placement(build, (1366, 768), ((None, (537, 340)), ("1", (537, 5)), ("2", (1073, 631))))


@case()
def drag_by_rule(build):
    """Pressing on the rule and moving drags the window; pressing on the time does not."""
    with Session() as s, ClockUnderTest(s, build) as clock:
        process, window = clock.start()
        x, y = window_origin(clock.probe())
        drag(x + 12, y + 20)  # on the time text
        check(window_origin(clock.probe()) == (x, y), "a press on the time text moved the window")
        drag(*rule_point((x, y)))
        moved = window_origin(clock.probe())
        check(moved == (x + 60, y + 40), f"dragging the rule moved the window to {moved}")
        check(clock.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")


def scaling(build, dpi):
    """At `dpi` the clock is its 96-dpi layout scaled by dpi/96: size, place for each pos,
    components and fonts; drawn sharp on a see-through background."""
    size = (scaled(292, dpi), scaled(87, dpi))
    centred = ((1920 - size[0]) // 2, (1080 - size[1]) // 2)
    places = ((None, centred), ("1", (centred[0], scaled(5, dpi))),
              ("2", (1920 - size[0] - scaled(1, dpi), 1080 - size[1] - scaled(50, dpi))))
    labels = [scaled_rect(r, dpi) for r in (TIME_LABEL, WEEKDAY_LABEL, DATE_LABEL, LUNAR_LABEL)]
    rule = scaled_rect(RULE, dpi)
    with Session(dpi=dpi) as s, ClockUnderTest(s, build) as clock:
        for pos, expected in places:
            clock.write_config(f"[config]\npos={pos}\n" if pos else "[config]\n")
            process, window = clock.start()
            info = clock.probe()
            check(info.get("screen_dpi") == str(dpi), f"the prefix runs at {info.get('screen_dpi')} dpi")
            origin = window_origin(info, size)
            check(origin == expected, f"{dpi} dpi pos {pos!r}: window at {origin}, expected {expected}")
            seen = {rect for _, rect, visible, _ in info["children"] if visible}
            for rect in labels + [rule]:
                check(rect in seen, f"{dpi} dpi: no component at {rect}; there are {sorted(seen)}")

            def texts_shown(shot):
                return all(label_pixels(shot, origin, label).count(WHITE) >= 10 for label in labels)

            screen = wait_until(lambda: s.screenshot_when(texts_shown), 5,
                                f"{dpi} dpi: a label shows no white text")
            s.save_screenshot(f"scaling_{dpi}_pos{pos or 0}")
            pixels = screen.region(origin[0], origin[1], size[0], size[1])
            check(SEE_THROUGH not in pixels, f"{dpi} dpi: the 808080 key colour shows")
            left, top, width, height = rule
            for y in range(top - 1, top + height + 1):
                row = [screen.pixel(origin[0] + x, origin[1] + y) for x in range(left - 1, left + width + 1)]
                inside = top <= y < top + height
                check(all(p == WHITE for p in row[1:-1]) == inside and row[0] == row[-1] == DESKTOP,
                      f"{dpi} dpi: the rule is not {width}x{height} white pixels at {left},{top} (row {y})")
            on_rule = (origin[0] + left + width // 2, origin[1] + top)
            check(clock.close_with(process, window, ["Escape"], click_at=on_rule) == 0,
                  "Escape after a click on the rule did not end it with code 0")


@case()
def scaling_120(build):
    scaling(build, 120)


@case()
def scaling_144(build):
    scaling(build, 144)


@case()
def scaling_192(build):
    scaling(build, 192)


def wait_for_place(clock, desktop, expected, timeout, message):
    """Waits until the probe sees the clock's top-left on the virtual desktop at `expected`."""
    seen = {}

    def at_place():
        info = clock.probe("desktop", desktop)
        seen["origin"] = window_origin(info) if info.get("found") == "1" else None
        return seen["origin"] == expected

    wait_until(at_place, timeout, lambda: f"{message}: clock at {seen['origin']}, expected {expected}",
               interval=0.2)


@case()
def display_change(build):
    """Inside a Wine virtual desktop a probe changes the display mode, 1920x1080 to 1280x720
    and back: a clock left where its settings put it takes that place on each new screen; a
    clock the user dragged keeps its place, brought back inside the screen when it falls off."""
    big, small = ("1920", "1080"), ("1280", "720")
    runs = (  # pos, a drag from the centred place (or None), then the place after each mode
        ("2", None, (CORNER, (987, 583), CORNER)),
        (None, None, (CENTRE, (494, 316), CENTRE)),
        (None, (600, 400), ((1414, 896), (988, 633), (988, 633))),
    )
    with Session() as s, ClockUnderTest(s, build) as clock:
        for number, (pos, dragged_by, places) in enumerate(runs):
            desktop = f"clock{number}"
            clock.write_config(f"[config]\npos={pos}\n" if pos else "[config]\n")
            process = s.start("explorer", f"/desktop={desktop},{big[0]}x{big[1]}", clock.exe)
            start = CENTRE if pos is None else places[0]
            wait_for_place(clock, desktop, start, 15, f"pos {pos!r}: not opened on the virtual desktop")
            if dragged_by:
                drag(*rule_point(start), *dragged_by)
            for mode, expected in zip((None, small, big), places):
                if mode:
                    check(clock.probe("desktop", desktop, "mode", *mode).get("mode") == "0",
                          f"the mode {mode} could not be set")
                wait_for_place(clock, desktop, expected, 10,
                               f"pos {pos!r}, dragged by {dragged_by}, mode {mode or big}")
            s.save_screenshot(f"display_change_{number}")
            code = clock.close_with(process, None, ["Escape"], click_at=rule_point(expected))
            check(code is not None, "Escape after a click on the rule did not end the clock")
