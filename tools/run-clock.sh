#!/usr/bin/env bash
# Installs what is missing, builds clock.exe and runs it under Wine.
#   tools/run-clock.sh                     on the current display until Escape closes it;
#                                          with no display, as with --screenshot below
#   tools/run-clock.sh --screenshot FILE   on a virtual display: start the clock, save a
#                                          screenshot to FILE, close it with Escape, and exit
#                                          with the clock's exit code
# A config.ini beside build/mingw/app/clock.exe sets its place and colours. The Wine session
# (display, prefix) is the tests' own: tests/e2e/session.py.
set -euo pipefail
cd "$(dirname "$0")/.."

screenshot=()
if [ "${1:-}" = "--screenshot" ]; then
    screenshot=(--screenshot "${2:?--screenshot needs a file name}")
elif ! xdpyinfo >/dev/null 2>&1; then
    screenshot=(--screenshot build/clock-screenshot.png)
fi

bash tools/install-deps.sh
cmake --preset mingw >/dev/null
cmake --build --preset mingw --target clock
exec python3 -m tests.e2e.run_clock build/mingw/app/clock.exe "${screenshot[@]}"
