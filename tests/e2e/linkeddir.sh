#!/usr/bin/env bash
# A configuration directory reached through a symbolic link, and a clock
# opened before its file exists: once the file is written, a second start
# naming the clock brings up the open one instead of opening another.
# Usage: linkeddir.sh HORALO_BINARY
set -euo pipefail
here=$(dirname "$0")
source "$here/lib.sh"
horalo=$1

sandbox
real="$sandbox_dir/real/horalo"
mkdir -p "$real"
ln -s "$sandbox_dir/real" "$sandbox_dir/link"
export APPDATA="$sandbox_dir/link"

"$horalo" -d -c fresh &
pid=$!
pids+=("$pid")
wait_for "the clock window" has_clock_window
# Its first save follows its placement.
wait_for "the clock's file" test -f "$real/fresh.cfg"

# The running copy opens both named clocks in order; once the second one has
# saved its file, the first one has been dealt with.
"$horalo" -d -c fresh -c other || fail "the second start ended with $?"
wait_for "the other clock's file" test -f "$real/other.cfg"
two_or_more() { [ "$(clock_count)" -ge 2 ]; }
wait_for "two clocks" two_or_more
sleep 0.5
clock_count_is 2 || fail "$(clock_count) clocks: fresh.cfg was opened twice"

stop_clock
echo "PASS: linked configuration directory"
