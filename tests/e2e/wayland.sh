#!/usr/bin/env bash
# In a Wayland session where the user chose no platform, the program runs
# through XWayland and says so once on standard error; a chosen platform is
# left alone, and the choice does not reach the programs it starts.
# Usage: wayland.sh HORALO_BINARY
set -euo pipefail
here=$(dirname "$0")
source "$here/lib.sh"
horalo=$1

use_private_home
note='horalo: this is a Wayland session; running through XWayland'

# This X server stands in for XWayland; no Wayland compositor exists, so
# only the xcb platform can put a clock up.
export WAYLAND_DISPLAY=wayland-horalo-e2e XDG_SESSION_TYPE=wayland
unset QT_QPA_PLATFORM
"$horalo" -d 2>"$HOME/first.log" &
pid=$!
cleanup_pids+=("$pid")
wait_for "a clock through XWayland" clock_count_is 1
tr '\0' '\n' <"/proc/$pid/environ" | grep -q '^QT_QPA_PLATFORM=' \
    && fail "the platform choice went into the environment"

# A second start hands over and says nothing.
"$horalo" -d 2>"$HOME/second.log" || fail "the second start failed"
grep -q "$note" "$HOME/second.log" && fail "the copy that handed over spoke: $(cat "$HOME/second.log")"
kill -TERM "$pid"
wait "$pid" || fail "exit code $? after SIGTERM"
[ "$(grep -c "$note" "$HOME/first.log")" -eq 1 ] \
    || fail "the note was not said exactly once: $(cat "$HOME/first.log")"

# A platform the user chose is kept, without a note.
QT_QPA_PLATFORM=xcb "$horalo" -d 2>"$HOME/chosen.log" &
pid=$!
cleanup_pids+=("$pid")
wait_for "a clock on the chosen platform" clock_count_is 1
kill -TERM "$pid"
wait "$pid" || fail "exit code $? after SIGTERM"
grep -q "$note" "$HOME/chosen.log" && fail "a chosen platform was overridden"

echo "PASS: Wayland sessions run through XWayland"
