"""End-to-end runs of clock.exe under Wine on a virtual X display, checked from the screen,
from what the window system reports (clock_probe.exe) and from the exit code.

  session.py    the display numbers and the Wine session: display, prefix, server, the
                programs started in it, screenshots; `python3 -m tests.e2e.session -- CMD`
                runs CMD inside a session (tools/run-tests.sh, tools/soak.sh)
  clock.py      the clock under test: its folder and config.ini, starting it, probing its
                window (clock_probe.exe), closing it as a user would
  screen.py     the window's layout, screenshots, pixel checks, OCR, the frame recorder
  registry.py   the @case decorator: every case and how ctest runs it
  checks.py     checks that more than one subject uses
  <subject>.py  the cases, one file per subject (SUBJECTS below)
  run_clock.py  tools/run-clock.sh's run of the clock (interactive, or one screenshot)
  null_display.py  Wine's null display driver in a prefix of its own, for the tests of the
                window order (`python3 -m tests.e2e.null_display -- CMD`)

Run from the source folder:  python3 -m tests.e2e --build build/mingw e2e.first_second
"""

# In the order ctest runs them.
SUBJECTS = ["start_close", "look", "placement", "shell", "time_tick", "text", "robustness",
            "release"]
