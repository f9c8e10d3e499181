#!/usr/bin/env bash
# Where clocks open and what comes back, with the real program under a window
# manager: a first start with -c puts its clock in the top left corner and
# records it, not the default clock, as shown; clocks named by later starts
# and by New clock open beside it, a clock's size plus 12 pixels apart, and
# are recorded as shown too; the next start brings back exactly those, where
# they stood. The size in the settings dialog and Ctrl+wheel resize a clock
# about its centre and keep it on the screen.
# Usage: placement.sh HORALO_BINARY
set -euo pipefail
here=$(dirname "$0")
source "$here/lib.sh"
horalo=$1

sandbox
dir=$APPDATA/horalo
# A first start: no configuration directory yet.
rmdir "$dir"
log=$HOME/horalo.log

# "x y width height" of a window on the screen.
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
        /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}'
}
# The mapped clock called NAME (the default clock's window is titled "horalo").
clock_named() {
    local title="$1 — horalo" w
    [ "$1" = Default ] && title=horalo
    for w in $(windows_of_type UTILITY); do
        [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$title" ] && echo "$w" && return 0
    done
    return 1
}
# clock_placed NAME X Y: the clock is up with its top-left corner at X,Y.
clock_placed() {
    local w x y rest
    w=$(clock_named "$1") || return 1
    read -r x y rest <<<"$(geometry "$w")"
    [ "$x $y" = "$2 $3" ]
}
expect_placed() {
    wait_for "$1 at $2,$3" clock_placed "$1" "$2" "$3"
}
# "file:show" of every clock of the index, in order, on one line.
shown_flags() {
    tr -d ' \n' <"$dir/horalos.cfg" | grep -o '"file":"[^"]*"\(,"[a-zA-Z]*":[^,}]*\)*' \
        | sed 's/"file":"\([^"]*\)".*"show":\([a-z]*\).*/\1:\2/' | tr '\n' ' '
}
start() {
    "$horalo" "$@" 2>>"$log" &
    pid=$!
    pids+=("$pid")
}
hand_over() {
    "$horalo" "$@" 2>>"$log" || fail "a second start with $* ended with $?"
}

# --- A first start with -c, and clocks opened later -------------------------

start -d -c Paris
wait_for "Paris" clock_named Paris
read -r _ _ size _ <<<"$(geometry "$(clock_named Paris)")"
step=$((size + 12))
expect_placed Paris 0 0
no_clock_named() { ! clock_named "$1" >/dev/null; }
no_clock_named Default || fail "the default clock came up with -c Paris"
[ "$(shown_flags)" = "default.cfg:false Paris.cfg:true " ] \
    || fail "index after a first start with -c Paris: $(shown_flags)"

# Later starts hand their clocks over: each opens at the next free spot.
hand_over -d -c Tokyo
expect_placed Tokyo "$step" 0
expect_placed Paris 0 0
hand_over -d -c Lyon
expect_placed Lyon $((2 * step)) 0

# New clock in Manage clocks, named and entered; its settings dialog is
# cancelled.
hand_over --manage
wait_for "Manage clocks" eval 'xdotool search --onlyvisible --name "^Manage clocks" >/dev/null'
manage=$(xdotool search --onlyvisible --name "^Manage clocks" | head -n1)
xdotool windowactivate --sync "$manage" 2>/dev/null || true
sleep 0.5
xdotool key ctrl+n
sleep 0.5
xdotool type --delay 30 Garden
xdotool key Return
expect_placed Garden $((3 * step)) 0
settings_of_garden() { xdotool search --onlyvisible --name "^Clock Settings — Garden" 2>/dev/null | head -n1; }
wait_for "the settings of Garden" eval '[ -n "$(settings_of_garden)" ]'
xdotool windowactivate --sync "$(settings_of_garden)" 2>/dev/null || true
xdotool key Escape
wait_for "the settings of Garden to close" eval '[ -z "$(settings_of_garden)" ]'
xdotool windowactivate --sync "$manage" 2>/dev/null || true
xdotool key Escape
sleep 0.5
[ "$(clock_count)" = 4 ] || fail "$(clock_count) clocks up, not 4"

flags="default.cfg:false Paris.cfg:true Tokyo.cfg:true Lyon.cfg:true Garden.cfg:true "
wait_for "every clock up recorded as shown (now: $(shown_flags))" eval '[ "$(shown_flags)" = "$flags" ]'
stop_clock
[ "$(shown_flags)" = "$flags" ] || fail "index after SIGTERM: $(shown_flags)"

# --- The next plain start brings back exactly those, where they stood -------

start -d
expect_placed Paris 0 0
expect_placed Tokyo "$step" 0
expect_placed Lyon $((2 * step)) 0
expect_placed Garden $((3 * step)) 0
sleep 1
[ "$(clock_count)" = 4 ] || fail "$(clock_count) clocks came back, not 4"
no_clock_named Default || fail "the default clock came back"
stop_clock

# --- Resizing keeps the centre and stays on the screen ----------------------

# The size slider of the settings dialog: a page up is a tenth of 50..800
# more, 200 to 275, and the corner goes up and left by half of that.
echo '{"size": 200, "x": 500, "y": 300}' >"$dir/Middle.cfg"
start -d -c Middle
expect_placed Middle 500 300
wid=$(clock_named Middle)
xdotool mousemove 600 400 click --repeat 2 --delay 80 1
settings_of_middle() { xdotool search --onlyvisible --name "^Clock Settings — Middle" 2>/dev/null | head -n1; }
wait_for "the settings of Middle" eval '[ -n "$(settings_of_middle)" ]'
xdotool mousemove 1270 790
xdotool windowactivate --sync "$(settings_of_middle)" 2>/dev/null || true
sleep 0.3
xdotool key Page_Up
sized() { [ "$(geometry "$wid")" = "$1" ]; }
wait_for "Middle at 463,263, 275 wide" sized "463 263 275 275"
# Cancel puts it back to its size, about the same centre: where it was.
xdotool key Escape
wait_for "Middle back at 500,300, 200 wide" sized "500 300 200 200"
stop_clock

# Ctrl+wheel near the bottom right corner of the screen: the first notch
# keeps the centre; after a few more the clock meets the screen's edges and
# stays inside.
echo '{"size": 160, "x": 1100, "y": 600}' >"$dir/Edge.cfg"
start -d -c Edge
expect_placed Edge 1100 600
wid=$(clock_named Edge)
xdotool mousemove 1180 680 keydown ctrl click 4 keyup ctrl
wait_for "Edge at 1092,592, 176 wide" sized "1092 592 176 176"
for notch in 1 2 3 4 5; do
    read -r x y w h <<<"$(geometry "$wid")"
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) keydown ctrl click 4 keyup ctrl
    wait_for "notch $notch" eval '[ "$(geometry "$wid" | cut -d" " -f3)" != "$w" ]'
    read -r x y w h <<<"$(geometry "$wid")"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1280 ] && [ $((y + h)) -le 800 ] \
        || fail "the clock went off the screen: $x $y $w $h"
done
read -r x y w h <<<"$(geometry "$wid")"
[ "$w" = 283 ] || fail "six notches made the clock $w wide, not 283"
[ "$((x + w)) $((y + h))" = "1280 800" ] || fail "the clock ends at $((x + w)),$((y + h)), not 1280,800"
# Its file keeps the new size and place.
saved() { grep -q '"size": 283' "$dir/Edge.cfg" && grep -q "\"x\": $x" "$dir/Edge.cfg"; }
wait_for "the new size and place in Edge.cfg" saved
stop_clock

if grep -q 'ERROR\|WARNING' "$log"; then
    cat "$log" >&2
    fail "the program reported problems"
fi
echo "PASS: placement"
