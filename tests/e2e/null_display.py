"""Runs a command under Wine's null display driver: no X display at all, so Wine keeps the
window order by Win32's own rules alone (under X it feeds X's stacking back into it, and an
exposed window can rise). The tests of where the clock lies in the window order run here.

  python3 -m tests.e2e.null_display -- COMMAND...

The prefix is the session's (DESKCLOCK_WINEPREFIX, default ~/.cache/deskclock/wine) with
"-null" added, made on the first run with HKCU\\Software\\Wine\\Drivers Graphics=null; its Wine
server is its own and is stopped at the end. The locale is the caller's LC_ALL, as ctest's
presets set it.
"""
import os
import subprocess
import sys

from .session import QUIET

DRIVERS_KEY = r"HKCU\Software\Wine\Drivers"


def null_prefix():
    base = os.environ.get("DESKCLOCK_WINEPREFIX") or os.path.expanduser("~/.cache/deskclock/wine")
    return base + "-null"


def prepare(prefix):
    """Makes the prefix once and sets the null driver in it (also in a prefix left half made)."""
    user_registry = os.path.join(prefix, "user.reg")
    if os.path.exists(user_registry):
        with open(user_registry, encoding="utf-8", errors="replace") as f:
            if '"Graphics"="null"' in f.read():
                return
    print(f"Preparing the Wine prefix {prefix} with the null display driver (once)...", flush=True)
    os.makedirs(prefix, exist_ok=True)
    subprocess.run(["wineboot", "--init"], **QUIET)
    subprocess.run(["wine", "reg", "add", DRIVERS_KEY, "/v", "Graphics", "/d", "null", "/f"],
                   **QUIET)
    subprocess.run(["wineserver", "-w"], **QUIET)  # the registry is written when it ends


class NullDisplay:
    """For its lifetime, this process and what it starts run Wine without a display, in the
    null driver's prefix; its Wine server is stopped at the end."""

    def __enter__(self):
        self.saved = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY"):
            os.environ.pop(name, None)
        os.environ.update(WINEPREFIX=null_prefix(), WINEDEBUG=os.environ.get("WINEDEBUG", "-all"),
                          WINEDLLOVERRIDES="mscoree,mshtml=")
        os.environ.setdefault("LC_ALL", os.environ.get("DESKCLOCK_LOCALE", "zh_CN.UTF-8"))
        prepare(os.environ["WINEPREFIX"])
        return self

    def __exit__(self, *exc):
        subprocess.run(["wineserver", "-k"], **QUIET)
        os.environ.clear()
        os.environ.update(self.saved)


def main():
    args = sys.argv[1:]
    if args[:1] == ["--"]:
        args = args[1:]
    if not args:
        print(__doc__)
        return 2
    with NullDisplay():
        return subprocess.run(args).returncode


if __name__ == "__main__":
    sys.exit(main())
