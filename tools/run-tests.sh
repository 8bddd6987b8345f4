#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the native unit tests,
# the same under AddressSanitizer and UndefinedBehaviorSanitizer with each fuzz target run for
# a bounded time (DESKCLOCK_FUZZ_SECONDS, 20 by default), then the Win32 tests and the
# end-to-end runs of clock.exe under Wine on a virtual display; then the tests that read
# settings, paths and texts once more under a Western code page (1252).
set -uo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh || exit 1

failed_step=0
passed=0
failed=0

# Adds ctest's "N tests failed out of M" to the totals.
count() {
    local summary
    summary=$(grep -E '[0-9]+ tests failed out of [0-9]+' "$1" | tail -n 1)
    if [ -z "$summary" ]; then
        failed_step=1
        return
    fi
    local bad total
    bad=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$summary")
    total=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$summary")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
}

log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT

echo "== Native build and unit tests"
if cmake --preset native >"$log/native-configure" 2>&1 && cmake --build --preset native; then
    ctest --preset native 2>&1 | tee "$log/native"
    count "$log/native"
else
    cat "$log/native-configure"
    failed_step=1
fi

echo "== Sanitized build (clang, ASan and UBSan), unit tests and fuzz targets"
if cmake --preset sanitize -DDESKCLOCK_FUZZ_SECONDS="${DESKCLOCK_FUZZ_SECONDS:-20}" \
        >"$log/sanitize-configure" 2>&1 && cmake --build --preset sanitize; then
    ctest --preset sanitize 2>&1 | tee "$log/sanitize"
    count "$log/sanitize"
else
    cat "$log/sanitize-configure"
    failed_step=1
fi

echo "== Windows build, Win32 tests and end-to-end runs under Wine"
if cmake --preset mingw >"$log/mingw-configure" 2>&1 && cmake --build --preset mingw; then
    # Inside the Wine session (a virtual display and the prefix's server): tests/e2e/session.py.
    python3 -m tests.e2e.session -- ctest --preset mingw 2>&1 | tee "$log/mingw"
    count "$log/mingw"
    echo "== Again under code page 1252 (a Western Windows): the tests that read settings, paths and texts"
    # A prefix of its own: a running Wine server keeps the code page it started in.
    DESKCLOCK_LOCALE=C.UTF-8 \
        DESKCLOCK_WINEPREFIX="${DESKCLOCK_WINEPREFIX:-$HOME/.cache/deskclock/wine}-cp1252" \
        python3 -m tests.e2e.session -- ctest --preset mingw-cp1252 2>&1 | tee "$log/mingw-cp1252"
    count "$log/mingw-cp1252"
else
    cat "$log/mingw-configure"
    failed_step=1
fi

[ "$failed_step" -eq 0 ] || echo "A build step failed; see above."
echo "$passed passed, $failed failed"
[ "$failed_step" -eq 0 ] && [ "$failed" -eq 0 ]
