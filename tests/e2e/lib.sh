# Helpers for the end-to-end scripts; sourced, not run.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A command that ends a script through set -e says which one it was.
trap 'echo "FAIL: line $LINENO of $0: $BASH_COMMAND (exit code $?)" >&2' ERR

# wait_for DESCRIPTION COMMAND...: retries COMMAND for up to 20 s (the
# sanitizer build on a loaded machine can take several seconds to settle).
wait_for() {
    local what=$1
    shift
    for _ in $(seq 400); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    fail "timed out waiting for $what"
}

# The X window ids of every mapped horalo clock, one a line: the program's
# utility windows (its menus and tips are override-redirect popups).
clock_windows() {
    local w
    for w in $(xdotool search --onlyvisible --classname horalo-window 2>/dev/null); do
        xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_UTILITY \
            && echo "$w"
    done
    return 0
}

# The X window id of the first mapped horalo clock.
clock_window() {
    clock_windows | head -n1
}

has_clock_window() {
    test -n "$(clock_window)"
}

# popup_shown: one of the program's popups (a menu) is mapped.
popup_shown() {
    local w
    for w in $(xdotool search --onlyvisible --classname horalo-window 2>/dev/null); do
        xwininfo -id "$w" | grep -q 'Override Redirect State: yes' && return 0
    done
    return 1
}

# toggle_always_on_top: "Always on top" from the menu of the clock $wid,
# which gives the clock a new native window; $wid follows it.
toggle_always_on_top() {
    local old=$wid
    xdotool mousemove $(window_centre) click 3
    wait_for "the clock's menu" popup_shown
    xdotool key Down Return
    renewed() { local now; now=$(clock_window); [ -n "$now" ] && [ "$now" != "$old" ]; }
    wait_for "the clock's new window" renewed
    wid=$(clock_window)
}

# clock_at X Y: the id of the mapped clock whose top-left corner is at X,Y.
clock_at() {
    local w
    for w in $(clock_windows); do
        # Not grep -q: with pipefail, xdotool cut short by grep's early exit
        # would make a match count as a failure.
        if xdotool getwindowgeometry "$w" 2>/dev/null | grep "Position: $1,$2 " >/dev/null; then
            echo "$w"
            return 0
        fi
    done
    return 1
}

# screen_pixel_is_not X Y R,G,B
screen_pixel_is_not() {
    test "$(screen_pixel "$1" "$2")" != "$3"
}

# Pixel colour at x y of the whole screen as "r,g,b".
screen_pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null \
        | sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

# sandbox: fresh, private directories for everything the program may write:
# APPDATA (its configuration directory is $APPDATA/horalo), HOME and
# XDG_CONFIG_HOME (the autostart entry). Removed on exit, with the programs
# whose ids are in $pids stopped.
sandbox() {
    sandbox_dir=$(mktemp -d)
    export APPDATA="$sandbox_dir/appdata" HOME="$sandbox_dir/home"
    export XDG_CONFIG_HOME="$HOME/.config"
    mkdir -p "$APPDATA/horalo" "$XDG_CONFIG_HOME"
    pids=()
    trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$sandbox_dir"' EXIT
}

# start_clock HORALO_BINARY SETTINGS_JSON: a sandbox, one clock file ($config)
# holding SETTINGS_JSON, the program started on it ($pid) and its mapped
# window ($wid).
start_clock() {
    sandbox
    config="$APPDATA/e2e.cfg"
    echo "$2" >"$config"
    "$1" -d -c "$config" &
    pid=$!
    pids+=("$pid")
    wait_for "the clock window" has_clock_window
    wid=$(clock_window)
}

# The window's top-left corner as "x,y".
window_position() {
    xdotool getwindowgeometry "$wid" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1,\2/p'
}

# The middle of the window, on the dial, as "x y".
window_centre() {
    xdotool getwindowgeometry "$wid" | tr 'x,' '  ' | awk '
        /Position:/ { x = $2; y = $3 }
        /Geometry:/ { w = $2; h = $3 }
        END { print x + int(w / 2), y + int(h / 2) }'
}

# stop_clock: SIGTERM, and the program must end with exit code 0.
stop_clock() {
    kill -TERM "$pid"
    wait "$pid" || fail "exit code $? after SIGTERM"
}

# use_private_home: a fresh HOME with its own XDG_CONFIG_HOME and APPDATA
# (the configuration directory is $APPDATA/horalo), removed on exit along
# with the processes in $cleanup_pids. No session bus: the tray icon goes to
# the X11 tray rather than to a desktop's status notifier host.
use_private_home() {
    HOME=$(mktemp -d)
    export HOME XDG_CONFIG_HOME=$HOME/.config APPDATA=$HOME/appdata
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$HOME/no-session-bus"
    mkdir -p "$XDG_CONFIG_HOME" "$APPDATA/horalo"
    cleanup_pids=()
    trap 'for p in "${cleanup_pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$HOME"' EXIT
}

# start_tray_host: Debian's trayer, an XEmbed system tray, at the top right.
start_tray_host() {
    trayer --edge top --align right --widthtype request --height 32 --SetDockType true \
        --transparent false >"$HOME/trayer.log" 2>&1 &
    cleanup_pids+=($!)
    wait_for "the tray host" xdotool search --onlyvisible --class trayer
}

# The X windows horalo put into the tray (children of the tray host's
# windows), as decimal ids like xdotool's.
tray_icon_windows() {
    local host id
    for host in $(xdotool search --class trayer 2>/dev/null); do
        for id in $(xwininfo -tree -id "$host" 2>/dev/null \
            | grep '("horalo-window" "horalo-window")' | awk '{print $1}'); do
            printf '%d\n' "$id"
        done
    done | sort -u
}

has_tray_icon() {
    local icon
    icon=$(tray_icon_windows | sed -n 1p)
    [ -n "$icon" ] && xwininfo -id "$icon" | grep -q 'Map State: IsViewable'
}

# Mapped windows of horalo of one _NET_WM_WINDOW_TYPE (UTILITY for clocks).
windows_of_type() {
    local w
    for w in $(xdotool search --onlyvisible --classname horalo-window 2>/dev/null); do
        xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q "_NET_WM_WINDOW_TYPE_$1" \
            && echo "$w"
    done
}

# Mapped override-redirect windows of horalo but its tray icon: its menus
# and tips.
popup_windows() {
    local w icons
    icons=" $(tray_icon_windows | tr '\n' ' ') "
    for w in $(xdotool search --onlyvisible --classname horalo-window 2>/dev/null); do
        [[ $icons == *" $w "* ]] && continue
        xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && echo "$w"
    done
}

has_popup() {
    [ -n "$(popup_windows)" ]
}

clock_count() {
    windows_of_type UTILITY | wc -l
}

clock_count_is() {
    [ "$(clock_count)" -eq "$1" ]
}

# The window's middle as "x y" on the screen.
window_middle() {
    xdotool getwindowgeometry "$1" \
        | awk '/Position/ {split($2, p, ",")} /Geometry/ {split($2, s, "x")}
               END {print p[1] + int(s[1] / 2), p[2] + int(s[2] / 2)}'
}

# The frame extents the window manager put around window $1, as "left right
# top bottom"; empty until it has framed it.
frame_extents() {
    xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = \(.*\)/\1/p' | tr -d ,
}
is_framed() { [ -n "$(frame_extents "$1")" ]; }
# "left top right bottom" of window $1's frame on the screen (right and
# bottom one past the frame).
frame_geometry() {
    local x y w h l r t b
    read -r x y w h <<<"$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4}
        /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')"
    read -r l r t b <<<"$(frame_extents "$1")"
    echo "$((x - l)) $((y - t)) $((x + w + r)) $((y + h + b))"
}
