#!/usr/bin/env bash
# The tray icon under a real XEmbed tray host (trayer): it sits in the tray,
# its menu holds four entries with a separator after the second, "Hide all
# clocks" and a second start with --hide-all leave the program running with
# its icon, "Show my clocks" (the tray's third entry while no clock is up, a
# second start with -d, or the next start) brings exactly those clocks back
# where they stood, and "Quit" ends it with the clocks' shown flags unchanged.
# Usage: tray.sh HORALO_BINARY
set -euo pipefail
here=$(dirname "$0")
source "$here/lib.sh"
horalo=$1

use_private_home
start_tray_host
dir=$APPDATA/horalo

# Two clocks, both shown; the default clock is listed but put away.
write_two_shown_clocks() {
    cat >"$dir/horalos.cfg" <<'JSON'
{
    "clocks": [
        {"file": "default.cfg", "name": "Default", "show": false},
        {"file": "a.cfg", "name": "A", "show": true},
        {"file": "b.cfg", "name": "B", "show": true}
    ],
    "hoverDelayMs": 3000
}
JSON
    echo '{"size": 160, "x": 100, "y": 200}' >"$dir/a.cfg"
    echo '{"size": 160, "x": 400, "y": 200}' >"$dir/b.cfg"
}

shown_flags() {
    grep -o '"show": [a-z]*' "$dir/horalos.cfg" | tr '\n' ' '
}

start_horalo() {
    "$horalo" "$@" 2>>"$HOME/horalo.log" &
    pid=$!
    cleanup_pids+=("$pid")
}

running() {
    kill -0 "$pid" 2>/dev/null
}

# The one icon of horalo in the tray, mapped.
the_icon() {
    wait_for "the tray icon" has_tray_icon
    local icons
    icons=$(tray_icon_windows)
    [ "$(wc -l <<<"$icons")" -eq 1 ] || fail "more than one tray icon: $icons"
    echo "$icons"
}

# open_menu: a right click on the icon; $menu is the popup and
# $menu_x,$menu_y,$menu_h its place and height.
open_menu() {
    read -r x y < <(window_middle "$(the_icon)")
    xdotool mousemove "$x" "$y" click 3
    wait_for "the tray menu" has_popup
    menu=$(popup_windows | sed -n 1p)
    local geometry
    geometry=$(xdotool getwindowgeometry "$menu")
    menu_x=$(sed -n 's/.*Position: \([0-9]*\),.*/\1/p' <<<"$geometry")
    menu_y=$(sed -n 's/.*Position: [0-9]*,\([0-9]*\).*/\1/p' <<<"$geometry")
    menu_h=$(sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p' <<<"$geometry")
    # Out of the way, so that only the keyboard picks an entry.
    xdotool mousemove 640 700
    sleep 0.3
}

no_menu() {
    ! has_popup
}

close_menu() {
    xdotool key Escape
    wait_for "the tray menu to close" no_menu
}

# The colours of the menu's column 4 pixels in from its left edge, top to
# bottom, one row a line: the highlight of the current entry spans it.
menu_column() {
    import -window root -crop "1x${menu_h}+$((menu_x + 4))+${menu_y}" -depth 8 txt:- \
        2>/dev/null | tail -n +2 | awk '{print $3}'
}

# The middle row of the highlighted entry, from the top of the menu.
highlighted_row() {
    { diff <(echo "$1") <(menu_column) || true; } | awk '
        /^[0-9]+(,[0-9]+)?c/ {split($1, r, "c"); split(r[1], a, ",")
                              first = first ? first : a[1]; last = a[2] ? a[2] : a[1]}
        END {if (first) print int((first + last) / 2)}'
}

# --- The icon and its menu -------------------------------------------------

write_two_shown_clocks
start_horalo -d
wait_for "two clocks" clock_count_is 2
the_icon >/dev/null

# Walk the menu with the Down key: four entries, then back to the first; the
# gap between the second and third holds the separator.
open_menu
plain=$(menu_column)
rows=()
for step in 1 2 3 4 5; do
    xdotool key Down
    sleep 0.2
    row=$(highlighted_row "$plain")
    [ -n "$row" ] || fail "no entry highlighted after $step Down keys"
    rows+=("$row")
done
close_menu
echo "menu entries at rows ${rows[*]} of $menu_h"
[ "${rows[4]}" = "${rows[0]}" ] || fail "the menu has more than four entries: ${rows[*]}"
step12=$((rows[1] - rows[0]))
step23=$((rows[2] - rows[1]))
step34=$((rows[3] - rows[2]))
[ "$step12" -gt 0 ] && [ "$step34" -gt 0 ] || fail "entries out of order: ${rows[*]}"
[ $((step12 - step34)) -le 1 ] && [ $((step34 - step12)) -le 1 ] \
    || fail "the entries differ in height: ${rows[*]}"
[ "$step23" -ge $((step12 + 2)) ] || fail "no separator between the second and third entries"

click_entry() {
    open_menu
    xdotool mousemove $((menu_x + 30)) $((menu_y + rows[$1])) click 1
}

# --- A click opens Manage clocks -------------------------------------------

manage_window() {
    xdotool search --onlyvisible --name '^Manage clocks$' 2>/dev/null | sed -n 1p
}

has_manage_window() {
    [ -n "$(manage_window)" ]
}

no_manage_window() {
    ! has_manage_window
}

close_manage_window() {
    local w
    w=$(manage_window)
    xdotool windowactivate --sync "$w" key Escape
    wait_for "Manage clocks to close" no_manage_window
}

# A click, a double click and the menu's default entry open Manage clocks.
read -r x y < <(window_middle "$(the_icon)")
xdotool mousemove "$x" "$y" click 1
wait_for "Manage clocks after a click" has_manage_window
close_manage_window
xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1
wait_for "Manage clocks after a double click" has_manage_window
close_manage_window
click_entry 0
wait_for "Manage clocks from the menu's default entry" has_manage_window
close_manage_window

# --- Putting every clock away, and bringing them back -----------------------

# The files that "Hide all clocks" put away, as the index remembers them.
hidden_by_hide_all() {
    tr -d ' \n' <"$dir/horalos.cfg" | grep -o '"file":"[^"]*","hiddenByHideAll":true' \
        | sed 's/"file":"\([^"]*\)".*/\1/' | tr '\n' ' ' || true
}
# Exactly clocks A and B are up, where their files put them.
a_and_b_back() {
    clock_count_is 2 && clock_at 100 200 >/dev/null && clock_at 400 200 >/dev/null
}
expect_a_and_b_back() {
    wait_for "clocks A and B back $1" a_and_b_back
    sleep 1
    a_and_b_back || fail "not exactly A and B in their places $1: $(clock_count) clocks"
    [ "$(shown_flags)" = '"show": false "show": true "show": true ' ] \
        || fail "flags with A and B back $1: $(shown_flags)"
    [ -z "$(hidden_by_hide_all)" ] || fail "still marked as put away $1: $(hidden_by_hide_all)"
}
expect_all_put_away() {
    wait_for "the clocks to go $1" clock_count_is 0
    sleep 1
    running || fail "the program ended $1"
    the_icon >/dev/null
    [ "$(shown_flags)" = '"show": false "show": false "show": false ' ] \
        || fail "flags $1: $(shown_flags)"
    [ "$(hidden_by_hide_all)" = "a.cfg b.cfg " ] \
        || fail "put away by Hide all clocks $1: $(hidden_by_hide_all)"
}

# A second start with --hide-all hands the request over and ends.
"$horalo" --hide-all 2>>"$HOME/horalo.log" || fail "--hide-all from a second start failed"
expect_all_put_away "after --hide-all"

# With no clock up, the menu's third entry is "Show my clocks": exactly the
# clocks put away come back, where they stood (the default clock stays away).
click_entry 2
expect_a_and_b_back "from the tray"

# With clocks up it is "Hide all clocks" again.
click_entry 2
expect_all_put_away "after Hide all clocks from the tray"

# A second start with -d (the taskbar's "Show my clocks") brings them back.
"$horalo" -d 2>>"$HOME/horalo.log" || fail "a second start with -d failed"
expect_a_and_b_back "after -d"

# Put away, then Quit: the next start brings them back.
click_entry 2
expect_all_put_away "before Quit"
click_entry 3
wait "$pid" || fail "exit code $? after Quit"
start_horalo -d
expect_a_and_b_back "after a restart"
click_entry 3
wait "$pid" || fail "exit code $? after Quit"

# --- Quit keeps the shown flags --------------------------------------------

write_two_shown_clocks
start_horalo -d
wait_for "two clocks again" clock_count_is 2
index_before=$(cat "$dir/horalos.cfg")
the_icon >/dev/null
click_entry 3
wait "$pid" || fail "exit code $? after Quit"
[ "$(cat "$dir/horalos.cfg")" = "$index_before" ] || fail "Quit changed the index: $(shown_flags)"
[ "$(shown_flags)" = '"show": false "show": true "show": true ' ] \
    || fail "flags after Quit: $(shown_flags)"
grep -q '"x": 400' "$dir/b.cfg" || fail "clock B not saved in its place"

if grep -q 'ERROR\|WARNING' "$HOME/horalo.log"; then
    cat "$HOME/horalo.log" >&2
    fail "the program reported problems"
fi
echo "PASS: tray icon"
