#!/usr/bin/env bash
# A clock shows on every workspace, also after "Always on top" is switched,
# which gives it a new native window.
# Usage: workspaces.sh HORALO_BINARY
set -euo pipefail
here=$(dirname "$0")
source "$here/lib.sh"
horalo=$1

start_clock "$horalo" '{"size": 200, "x": 200, "y": 150}'

viewable() { xwininfo -id "$wid" | grep -q 'Map State: IsViewable'; }
on_every_workspace() { xprop -id "$wid" _NET_WM_DESKTOP | grep -q '= 4294967295$'; }
on_workspace() { [ "$(xprop -root _NET_CURRENT_DESKTOP | sed 's/.* = //')" = "$1" ]; }

wait_for "the clock on every workspace" on_every_workspace
wmctrl -s 1
wait_for "workspace 2" on_workspace 1
viewable || fail "the clock is not shown on workspace 2: $(xprop -id "$wid" _NET_WM_DESKTOP)"

toggle_always_on_top
wmctrl -s 2
wait_for "workspace 3" on_workspace 2
wait_for "the clock on workspace 3 after a new window" viewable
on_every_workspace || fail "the new window left every workspace: $(xprop -id "$wid" _NET_WM_DESKTOP)"

stop_clock
echo "PASS: workspaces"
