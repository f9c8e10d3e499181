#!/usr/bin/env bash
# Dragging a clock with the real pointer moves it exactly as far as the
# pointer went, and its file remembers the new place; Ctrl+wheel over it
# resizes it, a plain wheel turn does not.
# Usage: drag.sh HORALO_BINARY
set -euo pipefail
here=$(dirname "$0")
source "$here/lib.sh"
horalo=$1

start_clock "$horalo" '{"size": 200, "x": 100, "y": 100}'

size() {
    xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p'
}
# A top-level number of the clock's file (written four spaces deep).
file_value() {
    sed -n "s/^    \"$1\": \(-\?[0-9]*\),\?$/\1/p" "$config"
}
at() { [ "$(window_position)" = "$1" ]; }
# near X Y: the clock's top-left corner within 2 pixels of X,Y.
near() {
    local x y
    read -r x y <<<"$(window_position | tr , ' ')"
    [ $((x - $1)) -ge -2 ] && [ $((x - $1)) -le 2 ] && [ $((y - $2)) -ge -2 ] && [ $((y - $2)) -le 2 ]
}

wait_for "the clock at 100,100" at 100,100

# Press on the dial and go 150,100 in fifteen steps. The first step passes
# the start-drag distance; from there on the clock stays under the pointer.
xdotool mousemove 200 200 mousedown 1
for step in $(seq 15); do
    px=$((200 + step * 10)) py=$((200 + step * 100 / 15))
    xdotool mousemove "$px" "$py"
    wait_for "the clock under the pointer at $px,$py" near $((px - 100)) $((py - 100))
done
xdotool mouseup 1
near 250 200 || fail "a 150,100 drag moved the clock to $(window_position), not 250,200"
read -r x y <<<"$(window_position | tr , ' ')"

# The delayed save writes the new place.
moved_to() { [ "$(file_value x) $(file_value y)" = "$x $y" ]; }
wait_for "the new position in the file" moved_to

# Ctrl+wheel up over the dial: one notch makes it a tenth larger, about
# its centre.
cx=$((x + 100)) cy=$((y + 100))
xdotool mousemove "$cx" "$cy" keydown ctrl click 4 keyup ctrl
size_is() { [ "$(size)" = "$1" ]; }
wait_for "the clock to grow to 220" size_is 220
saved_size() { [ "$(file_value size)" = 220 ]; }
wait_for "the new size in the file" saved_size
wait_for "the clock at $((x - 10)),$((y - 10))" at "$((x - 10)),$((y - 10))"

# Right away, within the 600 ms grab of the wheel: a plain turn up is left
# alone, Ctrl+wheel down makes it a tenth smaller again. Had the plain turn
# counted, the clock would end at 218 instead of 198.
xdotool click 4 keydown ctrl click 5 keyup ctrl
wait_for "the clock to shrink" eval '[ "$(size)" != 220 ]'
size_is 198 || fail "a plain wheel turn resized the clock: $(size) wide"
wait_for "the clock at $((x + 1)),$((y + 1))" at "$((x + 1)),$((y + 1))"

stop_clock
echo "PASS: drag and wheel"
