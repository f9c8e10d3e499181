#!/usr/bin/env bash
# Builds a Windows test program with the cross compiler and runs it under
# Wine in a fresh, private Wine prefix that is removed afterwards.
# Usage: run-under-wine.sh WINE COMPILER OUTPUT.exe COMPILER_ARGUMENTS...
set -euo pipefail
wine=$1 compiler=$2 exe=$3
shift 3

"$compiler" "$@" -static -o "$exe"

work=$(mktemp -d)
wineserver=$(command -v wineserver || echo "$(dirname "$wine")/wineserver")
cleanup() {
    WINEPREFIX="$work/prefix" "$wineserver" -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
# No display: Wine sets its prefix up without showing anything.
if ! env -u DISPLAY -u WAYLAND_DISPLAY WINEPREFIX="$work/prefix" WINEDEBUG=-all \
    "$wine" "$exe" 2>"$work/wine.log"; then
    cat "$work/wine.log" >&2
    exit 1
fi
