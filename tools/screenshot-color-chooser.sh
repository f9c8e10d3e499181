#!/usr/bin/env bash
# Takes the screenshot of the colour chooser shown in the README: a few colour
# buttons and the chooser one of them opened. Run it in a private X session:
#   tests/e2e/x11session.sh tools/screenshot-color-chooser.sh build/tools/horalo-color out.png
set -euo pipefail
tool=$1
out=$2
here=$(dirname "$0")
source "$here/../tests/e2e/lib.sh"

export HOME=$(mktemp -d) XDG_CONFIG_HOME=$(mktemp -d) APPDATA=$(mktemp -d) XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$HOME" "$XDG_CONFIG_HOME" "$APPDATA" "$XDG_RUNTIME_DIR"' EXIT
# A light desktop behind the windows, so their edges show.
xsetroot -solid '#dfe3e8'

find_window() {
    xdotool search --onlyvisible --name "$1" | head -n1
}

# "x y w h" of a window with its frame.
frame_of() {
    local left right top bottom
    read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    xwininfo -id "$1" | awk -v l="$left" -v r="$right" -v t="$top" -v b="$bottom" '
        /Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
        /Width:/{w=$NF} /Height:/{h=$NF}
        END{print x - l, y - t, w + l + r, h + t + b}'
}

"$tool" --buttons &
pid=$!
wait_for "the colour buttons" find_window '^Colour buttons'
buttons=$(find_window '^Colour buttons')
xdotool windowmove --sync "$buttons" 40 60
xdotool windowactivate --sync "$buttons"
sleep 0.3
# The first button, the translucent face colour, has the focus: open its chooser.
xdotool key --window "$buttons" space
wait_for "the colour chooser" find_window '^Face color'
chooser=$(find_window '^Face color')
read -r bx by bw bh < <(frame_of "$buttons")
xdotool windowmove --sync "$chooser" $((bx + bw + 12)) 60
xdotool windowactivate --sync "$chooser"
sleep 0.5
# The swatch grid holds the keyboard focus: walk to a blue, so the preview shows
# the start colour beside the new one, the grid its selection and focus, and the
# button the blue over its checkerboard.
xdotool key --window "$chooser" --delay 80 Right Down Down Right Right Right Right Right
sleep 0.5

read -r cx cy cw ch < <(frame_of "$chooser")
right=$((cx + cw))
top=$((by < cy ? by : cy))
bottom=$(((by + bh) > (cy + ch) ? (by + bh) : (cy + ch)))
crop="$((right - bx + 16))x$((bottom - top + 16))+$((bx - 8))+$((top - 8))"
import -window root -crop "$crop" +repage "$out"
echo "wrote $out ($crop)"
