#!/usr/bin/env bash
# horalo as a screen reader sees it, through AT-SPI: every focusable object
# of Manage clocks, the settings dialog and the colour chooser has a name,
# and a clock window is named after its clock and described by the time it
# shows. Usage: accessibility.sh HORALO_BINARY
set -euo pipefail
here=$(dirname "$0")
source "$here/lib.sh"
horalo=$1
# The Python that has pyatspi (the build finds it).
atspi="${HORALO_ATSPI_PYTHON:-python3} $here/atspi.py"

root=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$root"' EXIT
export HOME=$root/home XDG_CONFIG_HOME=$root/config APPDATA=$root/appdata
dir=$APPDATA/horalo
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$dir"
cat >"$dir/horalos.cfg" <<'JSON'
{
    "clocks": [
        {"file": "default.cfg", "name": "Default", "show": false},
        {"file": "Kitchen.cfg", "name": "Kitchen", "show": true},
        {"file": "Tokyo.cfg", "name": "Tokyo", "show": false}
    ],
    "hoverDelayMs": 3000
}
JSON
echo '{"size": 200, "x": 1000, "y": 40}' >"$dir/Kitchen.cfg"
echo '{"size": 150, "x": 20, "y": 380}' >"$dir/Tokyo.cfg"

window_named() {
    xdotool search --onlyvisible --name "^$1" 2>/dev/null | head -n1
}
has_window() { test -n "$(window_named "$1")"; }
# Waits until the window's tree is there and requires a name on every
# focusable object of it.
all_named() {
    local out code
    for _ in $(seq 100); do
        code=0
        out=$($atspi unnamed "$1" 2>&1) || code=$?
        [ "$code" -ne 2 ] && break
        sleep 0.2
    done
    echo "$out"
    [ "$code" -eq 0 ] || fail "\"$1\" has focusable objects without a name"
}

# As a screen reader does when it starts.
$atspi enable

"$horalo" &
pid=$!
wait_for "Manage clocks" has_window "Manage clocks"
wait_for "the Kitchen clock" has_window "Kitchen"
sleep 1

all_named "Manage clocks"

# The clock: its name, and the time it shows as its description.
description=$($atspi describe Kitchen) || fail "no clock named Kitchen in the tree"
[[ $description =~ ^([0-9]{1,2}):([0-9]{2}):[0-9]{2}\ (AM|PM)$ ]] \
    || fail "the clock is described as \"$description\", not by its time"
now=$(LC_ALL=C date '+%-I:%M %p')
then=$(LC_ALL=C date -d '-1 minute' '+%-I:%M %p')
shown="${BASH_REMATCH[1]}:${BASH_REMATCH[2]} ${BASH_REMATCH[3]}"
[ "$shown" = "$now" ] || [ "$shown" = "$then" ] \
    || fail "the clock says $description at $now"

# Its settings dialog, and the colour chooser of its face colour.
kitchen=$(window_named "Kitchen")
xdotool windowactivate --sync "$kitchen" 2>/dev/null || true
xdotool mousemove 1100 140 click --repeat 2 --delay 80 1
wait_for "the settings dialog" has_window "Clock Settings — Kitchen"
sleep 1
all_named "Clock Settings — Kitchen"

$atspi press "Clock Settings — Kitchen" "Face color" || fail "could not press Face color"
wait_for "the colour chooser" has_window "Face color"
sleep 1
all_named "Face color"

kill -TERM "$pid"
wait "$pid" || fail "exit code $? after SIGTERM"
echo "PASS: accessibility"
