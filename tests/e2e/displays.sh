#!/usr/bin/env bash
# A clock returns to its place on a display when the arrangement of displays
# changes and changes back. Two RandR monitors split the Xvfb screen.
# Usage: displays.sh HORALO_BINARY
set -euo pipefail
here=$(dirname "$0")
source "$here/lib.sh"
horalo=$1

xrandr --setmonitor LEFT 640/169x800/211+0+0 screen >/dev/null
xrandr --setmonitor RIGHT 640/169x800/211+640+0 none >/dev/null

start_clock "$horalo" '{"size": 200, "x": 700, "y": 100}'
sleep 0.5

position() { window_position; }
at() { [ "$(position)" = "$1" ]; }

wait_for "the clock at its stored place" at 700,100
# The user puts it somewhere else on the right-hand display.
xdotool windowmove "$wid" 900 300
wait_for "the clock at 900,300" at 900,300
sleep 1

# The right-hand display goes away: the clock comes to the one left.
xrandr --delmonitor RIGHT >/dev/null
on_left() { read -r x y <<<"$(position | tr , ' ')"; [ "$x" -lt 640 ]; }
wait_for "the clock on the remaining display" on_left
sleep 1

# It comes back: so does the clock, to where it stood on it.
xrandr --setmonitor RIGHT 640/169x800/211+640+0 none >/dev/null
wait_for "the clock back at 900,300" at 900,300

stop_clock
grep -q '"RIGHT"' "$config" || fail "the display memory was not saved"
echo "PASS: displays"
