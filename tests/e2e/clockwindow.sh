#!/usr/bin/env bash
# The clock window under a real X server and window manager: a frameless,
# always-on-top utility window that keeps out of taskbars and pagers.
# Usage: clockwindow.sh HORALO_BINARY
set -euo pipefail
here=$(dirname "$0")
source "$here/lib.sh"
horalo=$1

start_clock "$horalo" '{"size": 240, "x": 200, "y": 150}'

props=$(xprop -id "$wid")
grep -q '_NET_WM_STATE_ABOVE' <<<"$props" || fail "clock is not kept above: $props"
skips_bars() {
    local states
    states=$(xprop -id "$wid" _NET_WM_STATE)
    grep -q _NET_WM_STATE_SKIP_TASKBAR <<<"$states" && grep -q _NET_WM_STATE_SKIP_PAGER <<<"$states"
}
wait_for "the skip-taskbar and skip-pager states" skips_bars
grep -q '_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_UTILITY' <<<"$props" \
    || fail "clock is not a utility (tool) window"
grep -q '_NET_FRAME_EXTENTS(CARDINAL) = 0, 0, 0, 0' <<<"$props" || fail "clock has a frame"
grep -q 'WM_CLASS(STRING) = "horalo-window", "horalo-window"' <<<"$props" || fail "wrong window class"

geometry=$(xdotool getwindowgeometry "$wid")
grep -q 'Geometry: 240x240' <<<"$geometry" || fail "wrong size: $geometry"
grep -q 'Position: 200,150' <<<"$geometry" || fail "wrong position: $geometry"

# Something is drawn at the dial's middle: not the black root window.
wait_for "a painted dial" screen_pixel_is_not 320 270 0,0,0

# Switching "Always on top" off and on gives the clock new native windows,
# which keep out of taskbars and pagers as well.
above() { xprop -id "$wid" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
toggle_always_on_top
wait_for "the skip states after switching always on top off" skips_bars
above && fail "the clock is still kept above"
toggle_always_on_top
wait_for "the skip states after switching always on top on" skips_bars
wait_for "the clock kept above again" above

# SIGTERM ends it cleanly (tst_instances shows that it saves what changed);
# the file holds the full record.
stop_clock
grep -q '"size": 240' "$config" || fail "the size was not kept"
grep -q '"always_on_top": true' "$config" || fail "settings file incomplete"
echo "PASS: clock window"
