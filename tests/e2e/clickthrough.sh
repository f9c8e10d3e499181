#!/usr/bin/env bash
# Clicks on the transparent corner of a clock window reach the window below;
# clicks on the dial do not.
# Usage: clickthrough.sh HORALO_BINARY
set -euo pipefail
here=$(dirname "$0")
source "$here/lib.sh"
horalo=$1

sandbox
events="$sandbox_dir/xev.log"

# A window that logs the clicks it gets, covering the screen behind the clock.
xev -geometry 1200x760+0+0 -name below -event button >"$events" 2>&1 &
pids+=($!)
wait_for "the window below" xdotool search --onlyvisible --name '^below$'

config="$APPDATA/e2e.cfg"
echo '{"size": 240, "x": 300, "y": 200}' >"$config"
"$horalo" -d -c "$config" &
pid=$!
pids+=("$pid")
wait_for "the clock window" has_clock_window
wid=$(clock_window)
wait_for "the clock at 300,200" eval '[ "$(window_position)" = 300,200 ]'
wait_for "a painted dial" screen_pixel_is_not 420 320 0,0,0

# clicks_at X Y: how many press and release events the window below got at
# X,Y of the screen (xev logs each with its root coordinates).
clicks_at() {
    grep -c "root:($1,$2)" "$events" || true
}
more_clicks_at() { [ "$(clicks_at "$1" "$2")" -gt "$3" ]; }

# click_reaches_below X Y: a click there reaches the window below.
click_reaches_below() {
    local before
    before=$(clicks_at "$1" "$2")
    xdotool mousemove "$1" "$2" click 1
    wait_for "the click at $1,$2 below the clock" more_clicks_at "$1" "$2" "$before"
}

# click_stays_on_clock X Y: a click there does not. A click on the corner
# follows as a marker: events arrive in order, so once the marker is in,
# the first click would be too.
click_stays_on_clock() {
    local marker
    marker=$(clicks_at 304 204)
    [ "$(clicks_at "$1" "$2")" -eq 0 ] || fail "the window below already had a click at $1,$2"
    xdotool mousemove "$1" "$2" click 1 mousemove 304 204 click 1
    wait_for "the marker click below the clock" more_clicks_at 304 204 $((marker + 1))
    [ "$(clicks_at "$1" "$2")" -eq 0 ] || fail "a click at $1,$2 on the dial fell through"
}

# Top-left corner of the clock's square: outside the round dial.
click_reaches_below 304 204
# The middle of the dial belongs to the clock.
click_stays_on_clock 420 320
# Near the rim, inside the dial, still the clock's.
click_stays_on_clock 420 226
# Just outside the rim, above the dial: the window below again.
click_reaches_below 420 212

stop_clock
echo "PASS: click-through"
