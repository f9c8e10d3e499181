#!/usr/bin/env bash
# The settings dialog from the keyboard, with real keys and a real window
# manager: a number typed into the size box and Enter resize the clock and
# keep the dialog open (Enter is not Save there); the dialog moves to stay
# beside the grown clock, after the box and after the wheel, until the user
# drags it somewhere else. Usage: settingskeys.sh HORALO_BINARY
set -euo pipefail
here=$(dirname "$0")
source "$here/lib.sh"
horalo=$1

start_clock "$horalo" '{"size": 200, "x": 100, "y": 100}'
sleep 0.5

clock_width() {
    xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p'
}
width_is() { [ "$(clock_width)" = "$1" ]; }
file_size() {
    sed -n 's/^    "size": \([0-9]*\),\?$/\1/p' "$config"
}
file_size_is() { [ "$(file_size)" = "$1" ]; }
dialog_window() {
    xdotool search --onlyvisible --name "^Clock Settings — e2e" 2>/dev/null | head -n1
}
has_dialog() { [ -n "$(dialog_window)" ]; }
dialog_gone() { [ -z "$(dialog_window)" ]; }
frame_starts_at() {
    local left top right bottom
    read -r left top right bottom <<<"$(frame_geometry "$dialog")"
    [ "$left $top" = "$1 $2" ]
}
# Where the dialog belongs: 12 pixels right of the clock, level with its top.
beside_clock() {
    xdotool getwindowgeometry "$wid" | tr 'x,' '  ' | awk '
        /Position:/ { x = $2; y = $3 }
        /Geometry:/ { w = $2 }
        END { print x + w + 12, y }'
}
is_beside_clock() {
    local want
    want=$(beside_clock)
    frame_starts_at ${want% *} ${want#* }
}
frame_start() {
    local left top right bottom
    read -r left top right bottom <<<"$(frame_geometry "$dialog")"
    echo "$left $top"
}

# Open it with a double click on the dial; it stands 12 pixels right of the clock.
xdotool mousemove 200 200 click --repeat 2 --delay 80 1
wait_for "the settings dialog" has_dialog
dialog=$(dialog_window)
wait_for "the dialog's frame" is_framed "$dialog"
xdotool mousemove 1270 790
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
wait_for "the dialog at 312,100" frame_starts_at 312 100

# The size slider has the keyboard; its number box comes just before it.
xdotool key shift+Tab ctrl+a
xdotool type --delay 50 300
xdotool key Return
wait_for "the clock to grow to 300" width_is 300
sleep 0.5
has_dialog || fail "Enter in the size box closed the dialog"
# Beside the grown clock, which kept its centre.
wait_for "the dialog beside the grown clock, at $(beside_clock)" is_beside_clock

# The wheel over the clock resizes it while the dialog is open (a tenth more).
xdotool mousemove 200 200 click 4
wait_for "the clock to grow to 330" width_is 330
xdotool mousemove 1270 790
wait_for "the dialog beside the wheeled clock, at $(beside_clock)" is_beside_clock

# Dragged away by its title bar, it stays where it was put.
read -r left top <<<"$(frame_start)"
xdotool mousemove $((left + 150)) $((top + 8)) mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((left + 150 + step * 10)) $((top + 8 + step * 20))
    sleep 0.03
done
xdotool mouseup 1
xdotool mousemove 1270 790
moved_to=$(frame_start)
[ "$moved_to" != "$left $top" ] || fail "the dialog did not move with the pointer"
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
# The keyboard is still in the size box.
xdotool key ctrl+a
xdotool type --delay 50 250
xdotool key Return
wait_for "the clock at 250" width_is 250
sleep 0.5
has_dialog || fail "Enter in the size box closed the dialog"
[ "$(frame_start)" = "$moved_to" ] \
    || fail "the dialog left the place it was dragged to: $(frame_start), not $moved_to"

# Escape is still Cancel: the clock and its file go back to 200.
xdotool key Escape
wait_for "the dialog to close" dialog_gone
wait_for "the clock back at 200" width_is 200
wait_for "size 200 in the file" file_size_is 200
stop_clock
echo "PASS: settings dialog keys and placement"
