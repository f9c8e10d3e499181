#!/usr/bin/env bash
# A second start hands --time-zone to the running copy: the clock on screen
# takes the zone at once (its city appears on the dial), its file keeps it,
# and the second start ends with exit code 0.
# Usage: worldclock.sh HORALO_BINARY
set -euo pipefail
here=$(dirname "$0")
source "$here/lib.sh"
horalo=$1

# A dark dial with red minute marks and invisible hands, so the only red
# inside the dial is the city's name.
start_clock "$horalo" '{"size": 240, "x": 200, "y": 150, "face_color": "#101010",
    "minute_mark_color": "#ff0000", "hand_opacity": 0, "show_second": false,
    "zone_label": true}'
wait_for "a painted dial" screen_pixel_is_not 320 270 0,0,0

# Red pixels where the label goes: below the pivot, within the dial.
red_in_label() {
    import -window root -crop 100x24+270+298 -depth 8 txt:- 2>/dev/null \
        | sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' \
        | awk '$1 > 150 && $2 < 80 && $3 < 80 { n++ } END { print n + 0 }'
}
labelled() { [ "$(red_in_label)" -gt 10 ]; }
sleep 0.5
labelled && fail "a clock in local time shows a city"

"$horalo" -d -c "$config" --time-zone Asia/Tokyo 2>"$sandbox_dir/second.err" \
    || fail "the second start ended with exit code $?: $(cat "$sandbox_dir/second.err")"
grep -e '^horalo:' -e WARNING "$sandbox_dir/second.err" \
    && fail "the second start complained: $(cat "$sandbox_dir/second.err")"
wait_for "the city on the running clock" labelled
grep -q '"time_zone": "Asia/Tokyo"' "$config" || fail "the zone is not in the clock's file"
[ "$(clock_count)" -eq 1 ] || fail "the hand-over opened another clock"

# Back to local time the same way: the city goes.
"$horalo" -d -c "$config" --time-zone "" || fail "the second start ended with exit code $?"
unlabelled() { ! labelled; }
wait_for "the city gone again" unlabelled
grep -q '"time_zone": ""' "$config" || fail "local time is not in the clock's file"

stop_clock
echo "PASS: world clock hand-over"
