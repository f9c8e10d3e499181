#!/usr/bin/env bash
# Manage clocks from the keyboard alone, with real keys and a window
# manager: the current row is drawn marked and follows the arrows; Alt+Down
# and Alt+Up move the current clock in the index file, never above the
# default clock; Tab leaves the list for Start at login (Space there writes
# the autostart entry) and Shift+Tab comes back to the row it left; Enter in
# the delay box keeps the dialog. Usage: managekeys.sh HORALO_BINARY
set -euo pipefail
here=$(dirname "$0")
source "$here/lib.sh"
horalo=$1

root=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$root"' EXIT
export HOME=$root/home XDG_CONFIG_HOME=$root/config APPDATA=$root/appdata
dir=$APPDATA/horalo
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$dir"
cat >"$dir/horalos.cfg" <<'JSON'
{
    "clocks": [
        {"file": "default.cfg", "name": "Default", "show": true},
        {"file": "Kitchen.cfg", "name": "Kitchen", "show": true},
        {"file": "Tokyo.cfg", "name": "Tokyo", "show": false},
        {"file": "Office.cfg", "name": "Office", "show": false}
    ],
    "hoverDelayMs": 3000
}
JSON
echo '{"size": 150, "x": 20, "y": 20}' >"$dir/default.cfg"
echo '{"size": 150, "x": 20, "y": 200}' >"$dir/Kitchen.cfg"
echo '{"size": 150, "x": 20, "y": 380}' >"$dir/Tokyo.cfg"
echo '{"size": 150, "x": 20, "y": 560}' >"$dir/Office.cfg"

window_named() {
    xdotool search --onlyvisible --name "^$1" 2>/dev/null | head -n1
}
has_window() { test -n "$(window_named "$1")"; }
has_no_window() { test -z "$(window_named "$1")"; }
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
index_order() {
    sed -n 's/^ *"file": "\(.*\)",\?$/\1/p' "$dir/horalos.cfg" | tr '\n' ' '
}
order_is() { [ "$(index_order)" = "$1" ]; }
# Where the current row is drawn: the middle, on the screen, of the lines of
# the dialog that are mostly the selection colour (the focus frame adds a
# line or two at most). Empty when there are none.
marked_row_y() {
    local info x y w h
    info=$(xwininfo -id "$dialog")
    x=$(sed -n 's/.*Absolute upper-left X: *\([0-9]*\).*/\1/p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *\([0-9]*\).*/\1/p' <<<"$info")
    w=$(sed -n 's/.*Width: *\([0-9]*\).*/\1/p' <<<"$info")
    h=$(sed -n 's/.*Height: *\([0-9]*\).*/\1/p' <<<"$info")
    import -window root -crop "${w}x${h}+$x+$y" -depth 8 txt:- 2>/dev/null \
        | awk -F'[,:]' '/#308CC6/ { n[$2]++ } END { for (y in n) if (n[y] > 200) print y }' \
        | sort -n | awk -v oy="$y" '{ l[NR] = $1 } END { if (NR) print oy + l[int((NR + 1) / 2)] }'
}
row_marked_below() {
    local now
    now=$(marked_row_y)
    [ -n "$now" ] && [ "$now" -gt "$1" ]
}

"$horalo" &
pid=$!
wait_for "Manage clocks" has_window "Manage clocks"
dialog=$(window_named "Manage clocks")
wait_for "Manage clocks to have the focus" is_active "$dialog"
sleep 0.5

# The first clock is current and drawn so.
first=$(marked_row_y)
[ -n "$first" ] || fail "no row of the list is drawn marked"
xdotool key Down
wait_for "the mark on the second row" row_marked_below $((first + 10))
second=$(marked_row_y)

# Alt+Down takes Kitchen one down; Alt+Up brings it back, and no further.
xdotool key alt+Down
wait_for "Kitchen below Tokyo (now: $(index_order))" \
    order_is "default.cfg Tokyo.cfg Kitchen.cfg Office.cfg "
wait_for "the mark following Kitchen" row_marked_below $((second + 10))
xdotool key alt+Up
wait_for "Kitchen back (now: $(index_order))" order_is "default.cfg Kitchen.cfg Tokyo.cfg Office.cfg "
xdotool key alt+Up
sleep 0.5
order_is "default.cfg Kitchen.cfg Tokyo.cfg Office.cfg " \
    || fail "a clock went above the default clock: $(index_order)"

# Tab leaves the list: Space then is Start at login's.
xdotool key Tab
sleep 0.3
xdotool key space
wait_for "the autostart entry" test -s "$XDG_CONFIG_HOME/autostart/horalo.desktop"
has_window "Kitchen" || fail "Space after Tab hid a clock"

# Shift+Tab comes back to Kitchen's row: Space there puts Kitchen away.
xdotool key shift+Tab
sleep 0.3
xdotool key space
wait_for "Kitchen put away" has_no_window "Kitchen"

# Two Tabs on is the delay box; Enter there keeps the dialog.
xdotool key Tab Tab ctrl+a
xdotool type --delay 50 2.5
xdotool key Return
wait_for "the delay in the index" grep -q '"hoverDelayMs": 2500' "$dir/horalos.cfg"
sleep 0.5
has_window "Manage clocks" || fail "Enter in the delay box closed Manage clocks"

if [ -n "${HORALO_SCREENSHOTS:-}" ]; then
    xdotool key shift+Tab shift+Tab shift+Tab Down
    sleep 0.5
    import -window root "$HORALO_SCREENSHOTS/manage-keys.png"
fi

kill -TERM "$pid"
wait "$pid" || fail "exit code $? after SIGTERM"
echo "PASS: manage clocks keys"
