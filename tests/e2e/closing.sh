#!/usr/bin/env bash
# Alt+F4 under a window manager arrives as the manager's close request: it
# puts that one clock away, as Alt+F4 on the clock does; the other clock
# stays and the program keeps running.
# Usage: closing.sh HORALO_BINARY
set -euo pipefail
here=$(dirname "$0")
source "$here/lib.sh"
horalo=$1

sandbox
dir="$APPDATA/horalo"
cat >"$dir/horalos.cfg" <<'JSON'
{"clocks": [{"file": "default.cfg", "name": "Default", "show": false},
            {"file": "a.cfg", "name": "A", "show": true},
            {"file": "b.cfg", "name": "B", "show": true}],
 "hoverDelayMs": 3000}
JSON
echo '{"size": 200, "x": 100, "y": 100}' >"$dir/a.cfg"
echo '{"size": 200, "x": 500, "y": 100}' >"$dir/b.cfg"
"$horalo" -d &
pid=$!
pids+=("$pid")
wait_for "clock A" clock_at 100 100
wait_for "clock B" clock_at 500 100
a=$(clock_at 100 100)

# A click gives clock A the focus; the manager's Alt+F4 closes the focused window.
xdotool mousemove 200 200 click 1
focused_on_a() { [ "$(xdotool getwindowfocus)" = "$a" ]; }
wait_for "clock A to have the focus" focused_on_a
xdotool key alt+F4
a_gone() { ! clock_at 100 100; }
wait_for "clock A to go away" a_gone
kill -0 "$pid" 2>/dev/null || fail "the program ended"
clock_at 500 100 >/dev/null || fail "clock B went away too"

# show_of FILE: the "show" flag of FILE's entry in the index.
show_of() {
    tr -d ' \n' <"$dir/horalos.cfg" | grep -o "\"file\":\"$1\",\"name\":\"[^\"]*\",\"show\":[a-z]*" \
        | sed 's/.*"show"://'
}
[ "$(show_of a.cfg)" = false ] || fail "clock A is not marked put away: $(cat "$dir/horalos.cfg")"
[ "$(show_of b.cfg)" = true ] || fail "clock B is not marked shown: $(cat "$dir/horalos.cfg")"

stop_clock
echo "PASS: closing"
