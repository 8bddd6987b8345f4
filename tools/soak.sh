#!/usr/bin/env bash
# The long soak of clock.exe under Wine, by hand: the e2e "soak" case for longer than CI runs
# it (time text stepping each second, on screen too, and flat memory), 30 minutes by default.
#   tools/soak.sh [MINUTES]
# Builds clock.exe and the probe first. Uses displays (soak_session, soak in
# tests/e2e/session.py) and a Wine prefix of its own, so it can run beside a test run;
# DESKCLOCK_WINEPREFIX chooses another prefix.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes="${1:-30}"
cmake --preset mingw >/dev/null
cmake --build --preset mingw --target clock clock_probe
export DESKCLOCK_WINEPREFIX="${DESKCLOCK_WINEPREFIX:-$HOME/.cache/deskclock/wine-soak}"
export DESKCLOCK_SOAK_SECONDS=$((minutes * 60))
python3 -m tests.e2e.session --display soak_session -- \
    python3 -m tests.e2e --build build/mingw --display soak e2e.soak
