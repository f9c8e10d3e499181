#!/usr/bin/env bash
# A show-desktop request does not hide the clocks: the window manager hides
# every other window, the clock stays where it is and can still be dragged;
# when the desktop mode ends it is managed as before.
# Usage: showdesktop.sh HORALO_BINARY
set -euo pipefail
here=$(dirname "$0")
source "$here/lib.sh"
horalo=$1

# Another application's window, which show-desktop must hide.
xev -geometry 300x200+700+100 -name other >/dev/null 2>&1 &
pids+=($!)
wait_for "the other window" xdotool search --onlyvisible --name '^other$'
other=$(xdotool search --onlyvisible --name '^other$')

start_clock "$horalo" '{"size": 200, "x": 200, "y": 150}'

showing() { xprop -root _NET_SHOWING_DESKTOP | grep -q "= $1\$"; }
viewable() { xwininfo -id "$1" | grep -q 'Map State: IsViewable'; }
clock_shown_at() { local w; w=$(clock_at "$1" "$2") && viewable "$w"; }
at() { [ "$(window_position)" = "$1,$2" ]; }
managed() { xprop -id "$wid" WM_STATE | grep -q 'window state: Normal'; }

wmctrl -k on
wait_for "the desktop shown" showing 1
other_hidden() { ! viewable "$other"; }
wait_for "the other window hidden" other_hidden
wait_for "the clock on screen through show-desktop" clock_shown_at 200 150
wait_for "a painted dial" screen_pixel_is_not 300 250 0,0,0
wid=$(clock_window)

# Dragged meanwhile, it follows the pointer.
xdotool mousemove 300 250 mousedown 1
for step in $(seq 5); do
    xdotool mousemove $((300 + step * 10)) $((250 + step * 10))
    wait_for "the clock under the pointer" at $((200 + step * 10)) $((150 + step * 10))
done
xdotool mouseup 1

wmctrl -k off
wait_for "the desktop mode over" showing 0
wait_for "the other window back" viewable "$other"
wait_for "the clock managed again" eval 'wid=$(clock_at 250 200) && managed'
states=$(xprop -id "$wid" _NET_WM_STATE)
grep -q _NET_WM_STATE_SKIP_TASKBAR <<<"$states" || fail "the clock is on the taskbar: $states"
grep -q _NET_WM_STATE_ABOVE <<<"$states" || fail "the clock is not kept above: $states"

stop_clock
echo "PASS: show desktop"
