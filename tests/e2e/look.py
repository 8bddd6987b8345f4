"""How the clock looks: each text in its colour, the white rule, the see-through background."""
from .checks import painted
from .clock import ClockUnderTest
from .registry import case
from .screen import (BACKGROUND_POINTS, DESKTOP, LABELS, SEE_THROUGH, TIME_LABEL,
                     WHITE, label_pixels, rgb, window_origin)
from .session import Session, check


@case(labels=("codepage",))
def see_through_and_colours(build):
    """Each text in its own colour, the rule white, everything else shows the desktop."""
    colours = {"Time_color": "FF0000", "week_color": "00FF00", "year_color": "0000FF",
               "lunar_color": "FFFF00"}
    with Session() as s, ClockUnderTest(s, build) as clock:
        clock.write_config("[config]\n" + "".join(f"{k}={v}\n" for k, v in colours.items()))
        process, window = clock.start()
        info = clock.probe()
        origin = window_origin(info)
        screen = painted(s, origin, [rgb(v) for v in colours.values()])
        s.save_screenshot("colours")
        for label in LABELS:
            check(SEE_THROUGH not in label_pixels(screen, origin, label),
                  f"label at {label} shows the 808080 key colour")
        row = [screen.pixel(origin[0] + x, origin[1] + 46) for x in range(0, 292)]
        check(all(p == WHITE for p in row[8:273]), "the rule is not white over columns 8-272")
        check(row[7] == DESKTOP and row[273] == DESKTOP, "the rule is wider than 265 pixels")
        for x, y in BACKGROUND_POINTS:
            check(screen.pixel(origin[0] + x, origin[1] + y) == DESKTOP,
                  f"pixel {x},{y} of the window is not see-through")
        check(info.get("layered") == "1" and info.get("key") == "0x808080"
              and info.get("flags") == "1", f"colour key not set: {info}")
        check(clock.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")


@case()
def invisible_time_colour(build):
    """Time_color 808080 is the key colour: the time cannot be seen."""
    with Session() as s, ClockUnderTest(s, build) as clock:
        clock.write_config("[config]\nTime_color=808080\n")
        process, window = clock.start()
        origin = window_origin(clock.probe())
        # Painted once the other texts show; the time is then all desktop.
        screen = painted(s, origin, (DESKTOP, WHITE, WHITE, WHITE))
        pixels = label_pixels(screen, origin, TIME_LABEL)
        check(all(p != WHITE for p in pixels), "white pixels where the time should be invisible")
        check(pixels.count(DESKTOP) > 0.9 * len(pixels), "the time label is not see-through")
        check(clock.close_with(process, window, ["Escape"]) == 0, "Escape did not end it")
