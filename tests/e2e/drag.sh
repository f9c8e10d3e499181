#!/usr/bin/env bash
# Dragging a clock with the real pointer moves it and its file remembers the
# new place; Ctrl+wheel over it resizes it.
# Usage: drag.sh HORALO_BINARY
set -euo pipefail
here=$(dirname "$0")
source "$here/lib.sh"
horalo=$1

start_clock "$horalo" '{"size": 200, "x": 100, "y": 100}'
sleep 0.5

position() {
    window_position | tr , ' '
}
size() {
    xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p'
}
# A top-level number of the clock's file (written four spaces deep).
file_value() {
    sed -n "s/^    \"$1\": \(-\?[0-9]*\),\?$/\1/p" "$config"
}
file_position() {
    echo "$(file_value x) $(file_value y)"
}
file_size() {
    file_value size
}

[ "$(position)" = "100 100" ] || fail "clock did not start at 100,100: $(position)"

# Press on the dial, move in steps, release. The drag starts once the pointer
# has gone the start-drag distance, so the first steps are small.
xdotool mousemove 200 200 mousedown 1
xdotool mousemove 205 205
sleep 0.05
xdotool mousemove 207 206
sleep 0.05
for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((200 + step * 30)) $((200 + step * 20))
    sleep 0.05
done
xdotool mouseup 1
sleep 0.5
read -r x y <<<"$(position)"
[ "$x" -ge 380 ] && [ "$x" -le 420 ] && [ "$y" -ge 280 ] && [ "$y" -le 320 ] \
    || fail "clock did not follow the drag: at $x,$y"

# The delayed save writes the new place.
moved_to() { [ "$(file_position)" = "$x $y" ]; }
wait_for "the new position in the file" moved_to

# Ctrl+wheel up over the dial: one notch makes it a tenth larger.
cx=$((x + 100)); cy=$((y + 100))
xdotool mousemove "$cx" "$cy" keydown ctrl click 4 keyup ctrl
grown() { [ "$(size)" = 220 ]; }
wait_for "the clock to grow to 220" grown
saved_size() { [ "$(file_size)" = 220 ]; }
wait_for "the new size in the file" saved_size
[ "$(position)" = "$x $y" ] || fail "resizing moved the clock"

# Without Ctrl the wheel leaves it alone.
sleep 1
xdotool mousemove "$cx" "$cy" click 5
sleep 0.5
[ "$(size)" = 220 ] || fail "a plain wheel turn resized the clock"

stop_clock
echo "PASS: drag and wheel"
