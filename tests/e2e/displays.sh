#!/usr/bin/env bash
# A clock returns to its place on a display when the arrangement of displays
# changes and changes back; a change in the middle of a drag waits for the
# drag to end. Two RandR monitors split the Xvfb screen.
# Usage: displays.sh HORALO_BINARY
set -euo pipefail
here=$(dirname "$0")
source "$here/lib.sh"
horalo=$1

xrandr --setmonitor LEFT 640/169x800/211+0+0 screen >/dev/null
xrandr --setmonitor RIGHT 640/169x800/211+640+0 none >/dev/null

start_clock "$horalo" '{"size": 200, "x": 700, "y": 100}'

at() { [ "$(window_position)" = "$1" ]; }
on_left() { read -r x y <<<"$(window_position | tr , ' ')"; [ "$x" -lt 640 ]; }
# The position in the clock's file is the window's: the move was recorded.
recorded() {
    [ "$(window_position)" = "$(sed -n 's/^    "\([xy]\)": \(-\?[0-9]*\),\?$/\2/p' "$config" \
        | paste -sd,)" ]
}

wait_for "the clock at its stored place" at 700,100
# The user puts it somewhere else on the right-hand display.
xdotool windowmove "$wid" 900 300
wait_for "the clock at 900,300" at 900,300
wait_for "the move to 900,300 in the file" recorded

# The right-hand display goes away: the clock comes to the one left.
xrandr --delmonitor RIGHT >/dev/null
wait_for "the clock on the remaining display" on_left
wait_for "its place on the remaining display in the file" recorded
left_place=$(window_position)

# It comes back: so does the clock, to where it stood on it.
xrandr --setmonitor RIGHT 640/169x800/211+640+0 none >/dev/null
wait_for "the clock back at 900,300" at 900,300
wait_for "the return in the file" recorded

# The user drags the clock, and while the button is still down the
# right-hand display goes away. The clock stays in the user's hand; it
# goes to its place on the remaining display once the button is up.
xdotool mousemove 1000 400 mousedown 1
xdotool mousemove 1010 406
wait_for "the drag to begin" at 910,306
xrandr --delmonitor RIGHT >/dev/null
sleep 1.2 # nothing to wait for: the settle, 400 ms after the change, must not come
[ "$(window_position)" != "$left_place" ] \
    || fail "the clock was placed for the new displays in the middle of the drag"
xdotool mousemove 1020 412 mouseup 1
wait_for "the clock at its place on the remaining display after the drag" at "$left_place"

stop_clock
grep -q '"RIGHT"' "$config" || fail "the display memory was not saved"
echo "PASS: displays"
