#!/usr/bin/env bash
# Installs what is missing, builds clock.exe and runs it under Wine.
#   tools/run-clock.sh                     on the current display until Escape closes it;
#                                          with no display, as with --screenshot below
#   tools/run-clock.sh --screenshot FILE   on a virtual display: start the clock, save a
#                                          screenshot to FILE, close it with Escape, and exit
#                                          with the clock's exit code
# A config.ini beside build/mingw/app/clock.exe sets its place and colours.
set -euo pipefail
cd "$(dirname "$0")/.."

screenshot=""
if [ "${1:-}" = "--screenshot" ]; then
    screenshot="${2:?--screenshot needs a file name}"
elif ! xdpyinfo >/dev/null 2>&1; then
    screenshot="build/clock-screenshot.png"
fi

bash tools/install-deps.sh
cmake --preset mingw >/dev/null
cmake --build --preset mingw --target clock
clock_exe="$PWD/build/mingw/app/clock.exe"

if [ -z "$screenshot" ]; then
    export DESKCLOCK_KEEP_DISPLAY=1
    # shellcheck source=tools/wine-session.sh
    source tools/wine-session.sh
    echo "clock.exe is running; press Escape on it to close it."
    wine "$clock_exe"
    exit $?
fi

DESKCLOCK_DISPLAY="${DESKCLOCK_DISPLAY:-97}"
export DESKCLOCK_DISPLAY
# shellcheck source=tools/wine-session.sh
source tools/wine-session.sh
xsetroot -solid '#3A6EA5'  # a desktop colour to show the see-through background against

wine "$clock_exe" &
clock_pid=$!
window=""
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --class clock.exe 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "clock.exe showed no window" >&2
    kill "$clock_pid" 2>/dev/null || true
    exit 1
fi
sleep 1.5  # let the first second pass, so the screenshot shows a running clock
mkdir -p "$(dirname "$screenshot")"
# The clock and a margin of desktop around it.
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "$((WIDTH + 40))x$((HEIGHT + 40))+$((X - 20))+$((Y - 20))" +repage \
    "$screenshot"
timeout 10 xdotool windowfocus --sync "$window" key Escape || true
# Wait for the clock to end, but not for ever: a clock that ignores Escape is a failure.
for _ in $(seq 100); do
    kill -0 "$clock_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$clock_pid" 2>/dev/null; then
    echo "clock.exe did not close on Escape" >&2
    kill "$clock_pid" 2>/dev/null || true
    exit 1
fi
code=0
wait "$clock_pid" || code=$?
echo "Screenshot saved to $(realpath "$screenshot"); clock.exe exited with code $code."
exit "$code"
