#!/usr/bin/env bash
# A user's first day with horalo, under a real window manager (openbox), a
# compositor (picom, so translucent windows really are translucent) and an
# XEmbed tray (trayer): a plain start, a second start that hands over, a
# setting changed and saved in the settings dialog, a preset, new clocks
# named in Manage clocks, a rename, a delete, "Hide all clocks" and "Quit"
# from the tray, and a start again that brings every clock back where and
# how it was. A screenshot of every step goes to $HORALO_TOUR_SCREENSHOTS
# (when set) for a person to look at.
# Usage: tour.sh HORALO_BINARY
set -euo pipefail
here=$(dirname "$0")
source "$here/lib.sh"
horalo=$1

use_private_home
dir=$APPDATA/horalo
log=$HOME/horalo.log
shots=${HORALO_TOUR_SCREENSHOTS:-}
if [ -n "$shots" ]; then
    mkdir -p "$shots"
    rm -f "$shots"/*.png
fi

# --- The desktop: compositor and tray --------------------------------------

# A desktop that is not black, so that a window's transparent pixels shown
# as black (no compositing) stand out.
xsetroot -solid '#4a6a8a'
picom --backend xrender --config /dev/null >"$HOME/picom.log" 2>&1 &
cleanup_pids+=($!)
compositing() { xwininfo -root -tree | grep -q '"picom": ("picom" "picom")'; }
wait_for "the compositor" compositing
start_tray_host

# --- Helpers ----------------------------------------------------------------

# step NAME: a screenshot of the whole screen as NN-NAME.png, once the screen
# has settled (two grabs a moment apart that agree, or the last of a few).
step_number=0
screen=$HOME/screen.rgb
screen_size=$(xwininfo -root | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')
grab() { import -window root -depth 8 "rgb:$1"; }
step() {
    step_number=$((step_number + 1))
    local previous=$HOME/previous.rgb
    grab "$screen"
    for _ in 1 2 3 4; do
        mv "$screen" "$previous"
        grab "$screen"
        cmp -s "$previous" "$screen" && break
    done
    [ -z "$shots" ] || convert -size "$screen_size" -depth 8 "rgb:$screen" \
        "$shots/$(printf %02d "$step_number")-$1.png"
    echo "step $step_number: $1 (after ${SECONDS}s)"
}

# "x y width height" of a window's client area on the screen.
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
no_clock_named() { ! clock_named "$1" >/dev/null; }

# The visible dialog titled TITLE (the toolkit adds " — horalo" to it).
dialog_titled() {
    xdotool search --onlyvisible --name "^$1( — horalo)?\$" 2>/dev/null | head -n1
}
has_dialog() { [ -n "$(dialog_titled "$1")" ]; }
no_dialog() { [ -z "$(dialog_titled "$1")" ]; }
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
activate() {
    xdotool windowactivate "$1" 2>/dev/null || true
    wait_for "window $1 to take the focus" is_active "$1"
}

# A top-level value of a clock file (keys are written four spaces deep).
file_value() {
    sed -n "s/^    \"$2\": \(.*\),\?\$/\1/p" "$dir/$1" | sed 's/,$//'
}
file_value_is() { [ "$(file_value "$1" "$2")" = "$3" ]; }
# The index as "file:name:show" words, in order.
index_entries() {
    tr -d ' \n' <"$dir/horalos.cfg" | sed 's/"hiddenByHideAll":true,//g' \
        | grep -o '"file":"[^"]*","name":"[^"]*","show":[a-z]*' \
        | sed 's/"file":"\([^"]*\)","name":"\([^"]*\)","show":\([a-z]*\)/\1:\2:\3/' | tr '\n' ' '
}
index_is() { [ "$(index_entries)" = "$1" ]; }
# The files "Hide all clocks" put away, as the index remembers them.
hidden_by_hide_all() {
    tr -d ' \n' <"$dir/horalos.cfg" | grep -o '"file":"[^"]*","hiddenByHideAll":true' \
        | sed 's/"file":"\([^"]*\)".*/\1/' | tr '\n' ' '
}

width_is() { [ "$(geometry "$1" | awk '{print $3}')" = "$2" ]; }
# near WINDOW X Y: the window's top-left corner within 2 pixels of X,Y.
near() {
    local x y w h
    read -r x y w h <<<"$(geometry "$1")"
    [ $((x - $2)) -ge -2 ] && [ $((x - $2)) -le 2 ] && [ $((y - $3)) -ge -2 ] && [ $((y - $3)) -le 2 ]
}

# drag_clock WINDOW X Y: drags the clock by its middle until its top-left
# corner is at X,Y. Once it follows the pointer, the pointer goes on in
# steps; the window manager may hold it at the edges of other windows on the
# way (edge resistance), so only where it ends is checked.
drag_clock() {
    local x y w h px py
    read -r x y w h <<<"$(geometry "$1")"
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) mousedown 1
    for s in $(seq 12); do
        px=$((x + ($2 - x) * s / 12)) py=$((y + ($3 - y) * s / 12))
        xdotool mousemove $((px + w / 2)) $((py + h / 2))
        [ "$s" = 1 ] && wait_for "the clock to follow the pointer" near "$1" "$px" "$py"
    done
    wait_for "the clock at $2,$3" near "$1" "$2" "$3"
    xdotool mouseup 1
}

# The average colour of a window's area in the last screenshot, as "r g b".
average_colour() {
    local x y w h
    read -r x y w h <<<"$(geometry "$1")"
    convert -size "$screen_size" -depth 8 "rgb:$screen" -crop "${w}x${h}+$x+$y" +repage -resize '1x1!' -depth 8 txt:- \
        | sed -n '2s/.*(\([0-9.]*\),\([0-9.]*\),\([0-9.]*\).*/\1 \2 \3/p' | cut -d. -f1
}
# Colours "r g b" that differ by at most 12 in every channel.
colours_match() {
    local a b
    read -r -a a <<<"$1"
    read -r -a b <<<"$2"
    for i in 0 1 2; do
        [ $((a[i] - b[i])) -le 12 ] && [ $((b[i] - a[i])) -le 12 ] || return 1
    done
}

running() { kill -0 "$pid" 2>/dev/null; }
# start_horalo: a plain start, with no options, in the background ($pid).
start_horalo() {
    "$horalo" 2>>"$log" &
    pid=$!
    cleanup_pids+=("$pid")
}

# select_row ROW: the table of Manage clocks gets the keyboard (a click on its
# empty part, below the rows) and ROW (0 at the top) becomes its current row.
select_row() {
    local x y w h
    read -r x y w h <<<"$(geometry "$manage")"
    activate "$manage"
    xdotool mousemove $((x + w / 2)) $((y + h * 3 / 4)) click 1 mousemove 640 790
    xdotool key ctrl+Home
    for _ in $(seq "$1"); do xdotool key Down; done
}
# The middle of the selected row on the screen, as "y": where the table's
# first column shows the selection's blue.
selected_row_y() {
    local x y w h
    read -r x y w h <<<"$(geometry "$manage")"
    import -window root -crop "1x$h+$((x + w / 3))+$y" -depth 8 txt:- 2>/dev/null \
        | awk -F '[,:]' -v top="$y" '/#308CC6/ {n++; sum += $2} END {if (n) print top + int(sum / n)}'
}
has_selected_row() { [ -n "$(selected_row_y)" ]; }

# The tray menu, opened with a right click on the icon; the pointer then
# leaves it, so that only the keyboard picks an entry.
open_tray_menu() {
    local x y
    read -r x y < <(window_middle "$(tray_icon_windows | sed -n 1p)")
    xdotool mousemove "$x" "$y" click 3
    wait_for "the tray menu" has_popup
    xdotool mousemove 640 790
}
no_popup() { ! has_popup; }

# --- 1. The first start: the default clock and Manage clocks ----------------

start_horalo
wait_for "the default clock" clock_named Default
wait_for "Manage clocks" has_dialog "Manage clocks"
wait_for "the tray icon" has_tray_icon
manage=$(dialog_titled "Manage clocks")
clock=$(clock_named Default)
wait_for "Manage clocks to have the focus" is_active "$manage"
step first-start
[ "$(clock_count)" = 1 ] || fail "$(clock_count) clocks on a first start"
[ "$(tray_icon_windows | wc -l)" = 1 ] || fail "not one tray icon: $(tray_icon_windows)"
index_is "default.cfg:Default:true " || fail "index after the first start: $(index_entries)"

# --- 2. A second start hands over ------------------------------------------

# Close Manage clocks; a second plain start makes the running copy open it
# again, and ends at once.
activate "$manage"
xdotool key Escape
wait_for "Manage clocks to close" no_dialog "Manage clocks"
"$horalo" 2>>"$log" || fail "the second start ended with $?"
wait_for "Manage clocks from the running copy" has_dialog "Manage clocks"
manage=$(dialog_titled "Manage clocks")
step second-start
running || fail "the first copy ended"
[ "$(clock_count)" = 1 ] || fail "$(clock_count) clocks after a second start"
[ "$(tray_icon_windows | wc -l)" = 1 ] || fail "a second tray icon after a second start"

# --- 3. A setting changed in the settings dialog and saved ------------------

# A double click on the clock opens its settings; the size slider has the
# keyboard, and a page up is a tenth of 50..800 more.
open_settings() {
    local x y w h
    read -r x y w h <<<"$(geometry "$1")"
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click --repeat 2 --delay 80 1
    wait_for "the settings dialog $2" has_dialog "$2"
    settings=$(dialog_titled "$2")
    xdotool mousemove 640 790
    activate "$settings"
}
open_settings "$clock" "Clock Settings"
xdotool key Page_Up
wait_for "the clock to grow to 128" width_is "$clock" 128
step settings-size
xdotool key Return
wait_for "the settings dialog to close" no_dialog "Clock Settings"
wait_for "size 128 in default.cfg" file_value_is default.cfg size 128

# --- 4. A preset, saved ------------------------------------------------------

# click_preset N: the Nth preset button (0 the first; six to a row).
click_preset() {
    local x y w h
    read -r x y w h <<<"$(geometry "$settings")"
    xdotool mousemove $((x + 66 + 72 * ($1 % 6))) $((y + 84 + 72 * ($1 / 6))) click 1
    xdotool mousemove 640 790
}
open_settings "$clock" "Clock Settings"
# Smoked glass: the gradient dial behind dark glass.
read -r cx cy cw ch <<<"$(geometry "$clock")"
dial_before=$(screen_pixel $((cx + cw / 4)) $((cy + ch * 3 / 4)))
click_preset 8
wait_for "the preset on the clock" screen_pixel_is_not $((cx + cw / 4)) $((cy + ch * 3 / 4)) "$dial_before"
step preset
xdotool key Return
wait_for "the settings dialog to close" no_dialog "Clock Settings"
wait_for "the preset's face in default.cfg" file_value_is default.cfg face_svg '"builtin:icon"'
file_value_is default.cfg face_opacity 26 || fail "face_opacity $(file_value default.cfg face_opacity)"
file_value_is default.cfg size 128 || fail "the preset changed the size"

# The user moves it out of the corner.
drag_clock "$clock" 60 600
placed_at() { file_value_is "$1" x "$2" && file_value_is "$1" y "$3"; }
wait_for "the new place in default.cfg" placed_at default.cfg 60 600
step moved
# The compositor at work: through the smoked glass the desktop shows. (The
# clock's window is cut to its dial, so its corners show the desktop even
# without a compositor; without one the dial itself would come out dark,
# its translucent pixels drawn over black.)
brightness() { awk '{print int(($1 + $2 + $3) / 3)}'; }
desktop=$(tr , ' ' <<<"$(screen_pixel 640 790)" | brightness)
dial=$(average_colour "$clock" | brightness)
[ $((dial * 10)) -ge $((desktop * 8)) ] \
    || fail "the smoked glass clock's brightness is $dial, much below the desktop's $desktop"

# --- 5. New clocks named in Manage clocks ----------------------------------

# new_clock NAME: "New clock" (Ctrl+N) in Manage clocks, the name typed,
# Enter; the new clock comes up in the corner with its settings dialog.
new_clock() {
    activate "$manage"
    xdotool key ctrl+n
    xdotool type --delay 20 "$1"
    xdotool key Return
    wait_for "the $1 clock" clock_named "$1"
    wait_for "the settings of $1" has_dialog "Clock Settings — $1"
    settings=$(dialog_titled "Clock Settings — $1")
    wait_for "$1.cfg on disk" test -s "$dir/$1.cfg"
}
new_clock Kitchen
step new-clock
index_is "default.cfg:Default:true Kitchen.cfg:Kitchen:true " \
    || fail "index after a new clock: $(index_entries)"
# Cancel keeps it as it came.
activate "$settings"
xdotool key Escape
wait_for "the settings of Kitchen to close" no_dialog "Clock Settings — Kitchen"
kitchen=$(clock_named Kitchen)
drag_clock "$kitchen" 1000 120

# The second one gets a bigger size and the honeycomb, and goes to the right.
new_clock Garden
activate "$settings"
xdotool key Page_Up Page_Up
garden=$(clock_named Garden)
wait_for "the Garden clock to grow to 203" width_is "$garden" 203
click_preset 6
activate "$settings"
xdotool key Return
wait_for "the settings of Garden to close" no_dialog "Clock Settings — Garden"
wait_for "the honeycomb in Garden.cfg" file_value_is Garden.cfg face_svg '"builtin:honeycomb"'
file_value_is Garden.cfg size 203 || fail "Garden.cfg has size $(file_value Garden.cfg size)"
drag_clock "$garden" 1000 450

# A third one, only to be deleted below.
new_clock Attic
activate "$settings"
xdotool key Escape
wait_for "the settings of Attic to close" no_dialog "Clock Settings — Attic"
step three-new-clocks
index_is "default.cfg:Default:true Kitchen.cfg:Kitchen:true Garden.cfg:Garden:true Attic.cfg:Attic:true " \
    || fail "index after three new clocks: $(index_entries)"

# --- 6. A rename ---------------------------------------------------------------

# Garden (the third row) becomes Patio: its file is renamed, the index and
# its window follow.
select_row 2
xdotool key F2 ctrl+a
xdotool type --delay 20 Patio
step renaming
xdotool key Return
wait_for "Patio.cfg" test -s "$dir/Patio.cfg"
wait_for "the clock titled Patio" clock_named Patio
[ ! -e "$dir/Garden.cfg" ] || fail "Garden.cfg is still there"
index_is "default.cfg:Default:true Kitchen.cfg:Kitchen:true Patio.cfg:Patio:true Attic.cfg:Attic:true " \
    || fail "index after the rename: $(index_entries)"
[ "$(clock_named Patio)" = "$garden" ] || fail "the renamed clock has a new window"
file_value_is Patio.cfg face_svg '"builtin:honeycomb"' || fail "Patio.cfg lost its face"

# --- 7. A delete ----------------------------------------------------------------

# Its trash button, at the right end of its row.
select_row 3
wait_for "the selected row" has_selected_row
read -r x y w h <<<"$(geometry "$manage")"
xdotool mousemove $((x + w - 27)) "$(selected_row_y)" click 1
wait_for "the question" has_dialog "Delete clock"
question=$(dialog_titled "Delete clock")
activate "$question"
step delete-question
xdotool key alt+y
wait_for "Attic.cfg to go" test ! -e "$dir/Attic.cfg"
wait_for "the Attic clock to go" no_clock_named Attic
wait_for "Attic to leave the index" index_is \
    "default.cfg:Default:true Kitchen.cfg:Kitchen:true Patio.cfg:Patio:true "
step deleted

# --- 8. Hide all clocks from the tray -------------------------------------------

# What is on screen now: "x y width height" and the average colour of each clock.
declare -A placed looks
remember_clocks() {
    local name w
    for name in "$@"; do
        w=$(clock_named "$name")
        placed[$name]=$(geometry "$w")
        looks[$name]=$(average_colour "$w")
    done
}
remember_clocks Default Patio

open_tray_menu
xdotool key Down Down Down
step tray-menu-hide-all
xdotool key Return
wait_for "the clocks to go" clock_count_is 0
wait_for "the tray menu to close" no_popup
step all-hidden
# Nothing may end the program now; give it a moment to do so wrongly.
sleep 1
running || fail "the program ended after Hide all clocks"
has_tray_icon || fail "the tray icon went away after Hide all clocks"
[ "$(clock_count)" = 0 ] || fail "a clock came back"
index_is "default.cfg:Default:false Kitchen.cfg:Kitchen:false Patio.cfg:Patio:false " \
    || fail "index after Hide all clocks: $(index_entries)"
[ "$(hidden_by_hide_all)" = "default.cfg Kitchen.cfg Patio.cfg " ] \
    || fail "put away by Hide all clocks: $(hidden_by_hide_all)"

# A click on the icon opens Manage clocks; Default and Patio go back on
# screen, where they were, and Kitchen stays away.
read -r x y < <(window_middle "$(tray_icon_windows | sed -n 1p)")
xdotool mousemove "$x" "$y" click 1
wait_for "Manage clocks from the tray" has_dialog "Manage clocks"
manage=$(dialog_titled "Manage clocks")
select_row 0
xdotool key space
wait_for "the default clock again" clock_named Default
xdotool key Down Down space
wait_for "the Patio clock again" clock_named Patio
step shown-again
for name in Default Patio; do
    [ "$(geometry "$(clock_named "$name")")" = "${placed[$name]}" ] \
        || fail "$name came back at $(geometry "$(clock_named "$name")"), not ${placed[$name]}"
done
index_is "default.cfg:Default:true Kitchen.cfg:Kitchen:false Patio.cfg:Patio:true " \
    || fail "index after showing two clocks: $(index_entries)"
# Putting clocks up ended Hide all clocks: Kitchen stays away from now on.
[ -z "$(hidden_by_hide_all)" ] || fail "still put away by Hide all clocks: $(hidden_by_hide_all)"
remember_clocks Default Patio

# --- 9. Quit from the tray -------------------------------------------------------

index_before=$(cat "$dir/horalos.cfg")
open_tray_menu
xdotool key Down Down Down Down
step tray-menu-quit
xdotool key Return
wait "$pid" || fail "exit code $? after Quit"
wait_for "the tray icon to go" eval '! has_tray_icon'
step quit
[ "$(cat "$dir/horalos.cfg")" = "$index_before" ] || fail "Quit changed the index: $(index_entries)"

# --- 10. Start again: every clock as it was ------------------------------------

start_horalo
wait_for "the default clock" clock_named Default
wait_for "the Patio clock" clock_named Patio
wait_for "Manage clocks" has_dialog "Manage clocks"
wait_for "the tray icon" has_tray_icon
step start-again
no_clock_named Kitchen || fail "the Kitchen clock, put away, came back"
[ "$(clock_count)" = 2 ] || fail "$(clock_count) clocks after the start again"
for name in Default Patio; do
    w=$(clock_named "$name")
    read -r x y width height <<<"$(geometry "$w")"
    read -r x0 y0 width0 height0 <<<"${placed[$name]}"
    [ "$width $height" = "$width0 $height0" ] \
        || fail "$name came back ${width}x$height, not ${width0}x$height0"
    near "$w" "$x0" "$y0" || fail "$name came back at $x,$y, not $x0,$y0"
    colours_match "$(average_colour "$w")" "${looks[$name]}" \
        || fail "$name looks different: $(average_colour "$w"), was ${looks[$name]}"
done
file_value_is default.cfg face_svg '"builtin:icon"' || fail "default.cfg lost its face"
file_value_is Patio.cfg face_svg '"builtin:honeycomb"' || fail "Patio.cfg lost its face"
file_value_is Kitchen.cfg face_svg '""' || fail "Kitchen.cfg has a face"

kill -TERM "$pid"
wait "$pid" || fail "exit code $? after SIGTERM"

if grep -q 'ERROR\|WARNING' "$log"; then
    cat "$log" >&2
    fail "the program reported problems"
fi
echo "PASS: tour"
