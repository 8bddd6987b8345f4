# Source this file: starts a virtual X display and a Wine prefix for running clock.exe and
# the Win32 tests, and stops both when the calling shell exits.
#   DESKCLOCK_DISPLAY     display number to use (default 91)
#   DESKCLOCK_DISPLAY_OFFSET  added to every display number of a test run (default 0), so that
#                         two runs on one machine never share a display
#   DESKCLOCK_SCREEN      screen size (default 1920x1080)
#   DESKCLOCK_WINEPREFIX  Wine prefix (default ~/.cache/deskclock/wine)
#   DESKCLOCK_LOCALE      the locale Wine runs in (default zh_CN.UTF-8). Wine takes its ANSI
#                         code page from it: 936 under a Chinese locale, as on a Chinese
#                         Windows; 1252 under C.UTF-8, as on a Western one. Give each locale
#                         its own prefix: a running Wine server keeps the code page it started in.

deskclock_display=":$((${DESKCLOCK_DISPLAY:-91} + ${DESKCLOCK_DISPLAY_OFFSET:-0}))"
export WINEPREFIX="${DESKCLOCK_WINEPREFIX:-$HOME/.cache/deskclock/wine}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono/Gecko install prompts
export LC_ALL="${DESKCLOCK_LOCALE:-zh_CN.UTF-8}"

deskclock_own_display=""
if [ -z "${DESKCLOCK_KEEP_DISPLAY:-}" ] || ! xdpyinfo -display "${DISPLAY:-}" >/dev/null 2>&1; then
    deskclock_own_display=1
    # -noreset: the server keeps the root colour that xsetroot gives it even while no client
    # is connected (a reset, when the last client leaves, would paint it black again).
    Xvfb "$deskclock_display" -screen 0 "${DESKCLOCK_SCREEN:-1920x1080}x24" -nolisten tcp -noreset \
        >/dev/null 2>&1 &
    deskclock_xvfb_pid=$!
    export DISPLAY="$deskclock_display"
    for _ in $(seq 50); do
        xdpyinfo >/dev/null 2>&1 && break
        sleep 0.1
    done
fi

mkdir -p "$(dirname "$WINEPREFIX")"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Preparing the Wine prefix $WINEPREFIX (once)..."
    wineboot --init >/dev/null 2>&1 || true
fi
# On our own display there is no window manager. Wine's managed windows then wait for one,
# about two seconds per hidden or destroyed window; unmanaged windows do not.
if [ -n "$deskclock_own_display" ]; then
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null
else
    wine reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f >/dev/null 2>&1 </dev/null
fi
# Keep the server and Wine's own service processes running for the whole session, started
# here with their output on /dev/null: otherwise the first program run starts them with its
# own stdout, and a test runner waiting for that pipe to close would wait for them too.
wineserver -p >/dev/null 2>&1 || true
wine cmd /c exit >/dev/null 2>&1 </dev/null || true

deskclock_stop_session() {
    wineserver -k >/dev/null 2>&1 || true
    [ -n "${deskclock_xvfb_pid:-}" ] && kill "$deskclock_xvfb_pid" >/dev/null 2>&1 || true
}
trap deskclock_stop_session EXIT
