#!/usr/bin/env bash
# Manage clocks under a real X server and window manager: a plain start
# opens it beside the clocks; dragging a row's grip with the real pointer
# reorders the index file; Space shows a clock without taking the focus;
# New clock with a typed name puts a new clock on screen and its file on
# disk; closing it leaves the clocks running, and a second start brings it
# back. Usage: manage.sh HORALO_BINARY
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

# The visible window whose title starts with $1.
window_named() {
    xdotool search --onlyvisible --name "^$1" 2>/dev/null | head -n1
}
has_window() { test -n "$(window_named "$1")"; }
has_no_window() { test -z "$(window_named "$1")"; }
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
# The files of the index, in order, on one line.
index_order() {
    sed -n 's/^ *"file": "\(.*\)",\?$/\1/p' "$dir/horalos.cfg" | tr '\n' ' '
}

"$horalo" &
pid=$!

# A plain start: the remembered clocks and, beside them, Manage clocks.
wait_for "Manage clocks" has_window "Manage clocks"
wait_for "the default clock" has_window "horalo"
wait_for "the Kitchen clock" has_window "Kitchen"
has_no_window "Tokyo" || fail "a hidden clock came up"
dialog=$(window_named "Manage clocks")
for _ in $(seq 100); do
    is_active "$dialog" && break
    sleep 0.1
done
is_active "$dialog" \
    || fail "Manage clocks does not have the focus: $(xdotool getactivewindow getwindowname)"
sleep 0.5

# Where the movable rows are: the enabled grips are the leftmost pixels of
# the neutral glyph colour (the default clock's grip is disabled and drawn
# paler; the Show column's check marks lie further right). Prints "x y" per
# row, top to bottom.
grip_rows() {
    local info x y
    info=$(xwininfo -id "$dialog")
    x=$(sed -n 's/.*Absolute upper-left X: *\([0-9]*\).*/\1/p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *\([0-9]*\).*/\1/p' <<<"$info")
    import -window root -crop "60x360+$x+$y" -depth 8 txt:- 2>/dev/null \
        | sed -n 's/^\([0-9]*\),\([0-9]*\):.*#424A53.*/\1 \2/p' \
        | sort -n -k2 \
        | awk -v ox="$x" -v oy="$y" '
            NR == 1 || $2 > last + 6 { if (n) print ox + int(sx / n), oy + int(sy / n); n = sx = sy = 0 }
            { n++; sx += $1; sy += $2; last = $2 }
            END { if (n) print ox + int(sx / n), oy + int(sy / n) }' \
        | awk '{ x[NR] = $1; y[NR] = $2; if (NR == 1 || $1 < min) min = $1 }
               END { for (i = 1; i <= NR; i++) if (x[i] <= min + 4) print x[i], y[i] }'
}
mapfile -t rows < <(grip_rows)
[ "${#rows[@]}" = 3 ] || fail "expected 3 movable rows, found ${#rows[@]}: ${rows[*]}"
read -r kx ky <<<"${rows[0]}"
read -r ox oy <<<"${rows[2]}"

# Drag Office's grip up to the top half of Kitchen's row, in steps.
xdotool mousemove "$ox" "$oy" mousedown 1
sleep 0.1
for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove "$ox" $((oy - (oy - ky + 6) * step / 8))
    sleep 0.05
done
xdotool mouseup 1
reordered() { [ "$(index_order)" = "default.cfg Office.cfg Kitchen.cfg Tokyo.cfg " ]; }
wait_for "the new order in the index file (now: $(index_order))" reordered

# A drag of a pixel or two is no drag.
sleep 0.3
mapfile -t rows < <(grip_rows)
read -r tx ty <<<"${rows[2]}"
xdotool mousemove "$tx" "$ty" mousedown 1 mousemove "$tx" $((ty - 2)) mouseup 1
sleep 0.5
reordered || fail "a two-pixel drag changed the order: $(index_order)"

# Space on Tokyo's row (the last) shows it without taking the focus.
xdotool mousemove $((tx + 150)) "$ty" click 1
sleep 0.3
xdotool key space
wait_for "the Tokyo clock" has_window "Tokyo"
sleep 0.5
is_active "$dialog" || fail "showing a clock took the focus from Manage clocks"
grep -q '"file": "Tokyo.cfg",' "$dir/horalos.cfg"

# New clock (Ctrl+N in the dialog), a typed name, Enter.
xdotool key ctrl+n
sleep 0.5
xdotool type --delay 30 "Garden"
xdotool key Return
wait_for "the Garden clock on screen" has_window "Garden"
wait_for "Garden.cfg on disk" test -s "$dir/Garden.cfg"
grep -q '"file": "Garden.cfg"' "$dir/horalos.cfg" || fail "Garden is not in the index"
grep -q '"name": "Garden"' "$dir/horalos.cfg" || fail "Garden has no name in the index"

# Closing Manage clocks leaves the clocks running.
xdotool windowactivate --sync "$dialog" key Escape
wait_for "Manage clocks to close" has_no_window "Manage clocks"
sleep 0.5
kill -0 "$pid" || fail "closing Manage clocks ended the program"
has_window "Kitchen" || fail "closing Manage clocks took a clock away"

# A second start with --daemon asks for the clocks only; a plain one brings
# Manage clocks back. Both hand over and exit at once.
"$horalo" --daemon || fail "second start with --daemon failed"
sleep 1
has_no_window "Manage clocks" || fail "--daemon opened Manage clocks"
"$horalo" || fail "second start failed"
wait_for "Manage clocks again" has_window "Manage clocks"

kill -TERM "$pid"
wait "$pid" || fail "exit code $? after SIGTERM"
echo "PASS: manage clocks"
