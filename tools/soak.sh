#!/usr/bin/env bash
# The long soak of clock.exe under Wine, by hand: the e2e "soak" case for longer than CI runs
# it (time text stepping each second, on screen too, and flat memory), 30 minutes by default.
#   tools/soak.sh [MINUTES]
# Builds clock.exe and the probe first. Uses its own display and Wine prefix, so it can run
# beside a test run; DESKCLOCK_DISPLAY, DESKCLOCK_E2E_DISPLAY and DESKCLOCK_WINEPREFIX
# choose others.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes="${1:-30}"
cmake --preset mingw >/dev/null
cmake --build --preset mingw --target clock clock_probe
export DESKCLOCK_DISPLAY="${DESKCLOCK_DISPLAY:-62}"
export DESKCLOCK_E2E_DISPLAY="${DESKCLOCK_E2E_DISPLAY:-61}"
export DESKCLOCK_WINEPREFIX="${DESKCLOCK_WINEPREFIX:-$HOME/.cache/deskclock/wine-soak}"
export DESKCLOCK_SOAK_SECONDS=$((minutes * 60))
# shellcheck source=tools/wine-session.sh
source tools/wine-session.sh
python3 tests/app/robustness.py --build build/mingw soak
