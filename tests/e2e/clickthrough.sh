#!/usr/bin/env bash
# Clicks on the transparent corner of a clock window reach the window below;
# clicks on the dial do not.
# Usage: clickthrough.sh HORALO_BINARY
set -euo pipefail
here=$(dirname "$0")
source "$here/lib.sh"
horalo=$1

export APPDATA=$(mktemp -d)
events="$APPDATA/xev.log"
trap 'kill "$pid" "$xev_pid" 2>/dev/null || true; rm -rf "$APPDATA"' EXIT

# A window that logs the clicks it gets, covering the screen behind the clock.
xev -geometry 1200x760+0+0 -name below -event button >"$events" 2>&1 &
xev_pid=$!
wait_for "the window below" xdotool search --onlyvisible --name '^below$'

config="$APPDATA/e2e.cfg"
echo '{"size": 240, "x": 300, "y": 200}' >"$config"
"$horalo" -d -c "$config" &
pid=$!
wait_for "the clock window" has_clock_window
wid=$(clock_window)
sleep 0.5

presses() {
    grep -c 'ButtonPress' "$events" || true
}

# Top-left corner of the clock's square: outside the round dial.
before=$(presses)
xdotool mousemove 304 204 click 1
sleep 0.5
after=$(presses)
[ "$after" -gt "$before" ] || fail "a click on the clock's transparent corner did not reach the window below"

# The middle of the dial belongs to the clock.
before=$(presses)
xdotool mousemove 420 320 click 1
sleep 0.5
after=$(presses)
[ "$after" -eq "$before" ] || fail "a click on the dial fell through to the window below"

# Near the rim, inside the dial, still the clock's.
before=$(presses)
xdotool mousemove 420 226 click 1
sleep 0.5
[ "$(presses)" -eq "$before" ] || fail "a click just inside the rim fell through"

# Just outside the rim, above the dial: the window below again.
before=$(presses)
xdotool mousemove 420 212 click 1
sleep 0.5
[ "$(presses)" -gt "$before" ] || fail "a click just outside the rim did not reach the window below"

kill -TERM "$pid"
wait "$pid" || fail "exit code $? after SIGTERM"
echo "PASS: click-through"
