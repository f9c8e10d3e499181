#!/usr/bin/env bash
# The settings dialog with the real program: a double click on a clock opens
# it beside the clock (right of it, or left when there is no room), its size
# slider resizes the clock on screen, Cancel puts the clock back and Save
# survives a restart.
# Usage: settings.sh HORALO_BINARY
set -euo pipefail
here=$(dirname "$0")
source "$here/lib.sh"
horalo=$1
export HOME=$(mktemp -d) XDG_CONFIG_HOME=$(mktemp -d)
trap 'rm -rf "$HOME" "$XDG_CONFIG_HOME"' EXIT

start_clock "$horalo" '{"size": 200, "x": 100, "y": 100}'
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$APPDATA" "$HOME" "$XDG_CONFIG_HOME"' EXIT
sleep 0.5

clock_width() {
    xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p'
}
dialog_window() {
    xdotool search --onlyvisible --name "^Clock Settings — $1" 2>/dev/null | head -n1
}
file_size() {
    sed -n 's/^    "size": \([0-9]*\),\?$/\1/p' "$config"
}
# Double clicks the dial at X Y and waits for the dialog of clock NAME.
open_settings() {
    xdotool mousemove "$1" "$2" click --repeat 2 --delay 80 1
    wait_for "the settings dialog" has_dialog "$3"
    dialog=$(dialog_window "$3")
    wait_for "the dialog's frame" is_framed "$dialog"
    # Away from the dial, so the date bubble stays away.
    xdotool mousemove 1270 790
    xdotool windowactivate --sync "$dialog" 2>/dev/null || true
}
has_dialog() { [ -n "$(dialog_window "$1")" ]; }
dialog_gone() { [ -z "$(dialog_window "$1")" ]; }
width_is() { [ "$(clock_width)" = "$1" ]; }
file_size_is() { [ "$(file_size)" = "$1" ]; }

# Right of the clock, 12 pixels between them, level with its top.
open_settings 200 200 e2e
# (It is placed again once its frame is known.)
frame_starts_at() {
    local left top right bottom
    read -r left top right bottom <<<"$(frame_geometry "$dialog")"
    [ "$left $top" = "$1 $2" ]
}
wait_for "the dialog at 312,100" frame_starts_at 312 100

# The size slider has the keyboard: a page up is a tenth of 50..800 more.
xdotool key Page_Up
wait_for "the clock to grow to 275" width_is 275
# Cancel (Esc) puts it back, and the file ends up saying so.
xdotool key Escape
wait_for "the dialog to close" dialog_gone e2e
wait_for "the clock back at 200" width_is 200
wait_for "size 200 in the file" file_size_is 200

# Save writes at once and survives a restart.
open_settings 200 200 e2e
xdotool key Page_Up
wait_for "the clock to grow to 275" width_is 275
xdotool key Return
wait_for "the dialog to close" dialog_gone e2e
wait_for "size 275 in the file" file_size_is 275
stop_clock
"$horalo" -d -c "$config" &
pid=$!
wait_for "the clock window" has_clock_window
wid=$(clock_window)
wait_for "the saved size after a restart" width_is 275
stop_clock

# A clock near the right edge gets the dialog on its left.
right="$APPDATA/right.cfg"
echo '{"size": 200, "x": 1000, "y": 100}' >"$right"
"$horalo" -d -c "$right" &
pid=$!
wait_for "the clock window" has_clock_window
wid=$(clock_window)
sleep 0.5
open_settings 1100 200 right
# Its frame ends 12 pixels before the clock's left edge at 1000.
frame_ends_at() {
    local left top right bottom
    read -r left top right bottom <<<"$(frame_geometry "$dialog")"
    [ "$right $top" = "$1 $2" ]
}
wait_for "the dialog left of the clock" frame_ends_at 988 100
stop_clock

echo "PASS: settings dialog"
