#!/usr/bin/env bash
# Runs a command inside a private X session: Xvfb on a free display with the
# openbox window manager. Usage: x11session.sh COMMAND [ARGS...]
set -euo pipefail

workdir=$(mktemp -d)
cleanup() {
    [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "${bus_pid:-}" ] && kill "$bus_pid" 2>/dev/null || true
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$workdir"
}
trap cleanup EXIT

# Nothing in the session reads or writes the user's own files: openbox gets
# its stock configuration, and each test makes its own sandbox too.
export HOME="$workdir/home" XDG_CONFIG_HOME="$workdir/home/.config"
mkdir -p "$XDG_CONFIG_HOME"

exec 3>"$workdir/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$workdir/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$workdir/display" ] && break
    sleep 0.05
done
export DISPLAY=":$(head -n1 "$workdir/display")"
exec 3>&-

# A session bus of its own, as every desktop session has: without one the
# toolkit's attempt to start one fails (and leaks inside libdbus).
exec 3>"$workdir/bus"
dbus-daemon --session --nofork --print-address=3 >"$workdir/dbus.log" 2>&1 &
bus_pid=$!
for _ in $(seq 100); do
    [ -s "$workdir/bus" ] && break
    sleep 0.05
done
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$workdir/bus")
export DBUS_SESSION_BUS_ADDRESS
exec 3>&-

openbox --sm-disable >"$workdir/openbox.log" 2>&1 &
wm_pid=$!
# Wait until the window manager owns the screen.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
done

unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb
"$@"
