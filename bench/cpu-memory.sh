#!/usr/bin/env bash
# Measures what running clocks cost: CPU time per minute of the program (and
# of the X server beside it) and resident memory, for a few typical setups,
# each run several times under Xvfb with openbox; medians are reported.
#
# Usage: bench/cpu-memory.sh [HORALO_BINARY] [SECONDS_PER_RUN] [RUNS] [SETUPS]
# SETUPS is a regular expression: only setups whose name matches are run.
# Build a release binary first: make bench  (binary: build/src/horalo)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
horalo=${1:-$top/build/src/horalo}
seconds=${2:-20}
runs=${3:-5}
setups=${4:-.}
[ -x "$horalo" ] || { echo "no binary at $horalo (run make bench)" >&2; exit 1; }

# CPU nanoseconds spent so far by every thread of a process, from the
# scheduler's own accounting rather than the 10 ms tick counters.
cpu_ns() {
    local total=0 t
    for t in /proc/"$1"/task/*/schedstat; do
        read -r ns _ <"$t" 2>/dev/null || continue
        total=$((total + ns))
    done
    echo "$total"
}

rss_kb() {
    awk '/^VmRSS:/ {print $2}' /proc/"$1"/status
}

median() {
    sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'
}

# One run of one setup inside an X session; prints "program_ms xserver_ms rss_kb".
run_once() {
    local clocks=$1 settings=$2
    "$top/tests/e2e/x11session.sh" bash -c '
        set -euo pipefail
        horalo=$1 clocks=$2 settings=$3 seconds=$4
        source "$5"
        export APPDATA=$(mktemp -d)
        args=(-d)
        for i in $(seq 0 $((clocks - 1))); do
            x=$(( (i % 5) * 230 + 10 )); y=$(( (i / 5) * 230 + 10 ))
            echo "{\"x\": $x, \"y\": $y, $settings}" >"$APPDATA/c$i.cfg"
            args+=(-c "$APPDATA/c$i.cfg")
        done
        "$horalo" "${args[@]}" >/dev/null 2>&1 &
        pid=$!
        xpid=$(pgrep -n -x Xvfb)
        sleep 3
        p0=$(cpu_ns $pid); x0=$(cpu_ns $xpid)
        sleep "$seconds"
        p1=$(cpu_ns $pid); x1=$(cpu_ns $xpid)
        rss=$(rss_kb $pid)
        kill -TERM $pid; wait $pid || true
        rm -rf "$APPDATA"
        echo $(( (p1 - p0) * 60 / seconds / 1000000 )) $(( (x1 - x0) * 60 / seconds / 1000000 )) $rss
    ' _ "$horalo" "$clocks" "$settings" "$seconds" <(declare -f cpu_ns rss_kb)
}

measure() {
    local name=$1 clocks=$2 settings=$3
    local out program xserver rss
    [[ $name =~ $setups ]] || return 0
    out=$(for _ in $(seq "$runs"); do run_once "$clocks" "$settings" | tail -n1; done)
    program=$(awk '{print $1}' <<<"$out" | median)
    xserver=$(awk '{print $2}' <<<"$out" | median)
    rss=$(awk '{print $3}' <<<"$out" | median)
    printf '| %-32s | %8s | %8s | %8.1f |\n' "$name" "$program" "$xserver" "$(echo "$rss / 1024" | bc -l)"
}

echo "$runs runs of ${seconds}s each; medians."
echo
echo "| setup                            | program ms/min | X server ms/min | RSS MB |"
echo "|---|---|---|---|"
measure "one idle clock, 200 px" 1 '"size": 200'
measure "one idle clock, zone, 200 px" 1 '"size": 200, "time_zone": "Europe/London", "zone_label": true'
measure "ten idle clocks, 200 px" 10 '"size": 200'
measure "ten idle clocks, zones, 200 px" 10 '"size": 200, "time_zone": "Europe/London", "zone_label": true'
measure "smooth sweep, 200 px" 1 '"size": 200, "smooth_sweep": true'
measure "smooth sweep, zone, 200 px" 1 '"size": 200, "smooth_sweep": true, "time_zone": "Europe/London"'
measure "smooth sweep, 600 px" 1 '"size": 600, "smooth_sweep": true'
measure "spinning at 100 %, 200 px" 1 '"size": 200, "face_spin": 100'
