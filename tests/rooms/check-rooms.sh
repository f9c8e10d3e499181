#!/usr/bin/env bash
# Every room of src/ includes only itself and the rooms below it. The order,
# lowest first, is the one src/CMakeLists.txt adds them in.
# Usage: check-rooms.sh SRC_DIR
set -euo pipefail
src=${1:?usage: check-rooms.sh SRC_DIR}

mapfile -t rooms < <(sed -n 's/^add_subdirectory(\([a-z]*\))$/\1/p' "$src/CMakeLists.txt")
[ ${#rooms[@]} -ge 2 ] || { echo "no rooms found in $src/CMakeLists.txt" >&2; exit 1; }
declare -A rank
for i in "${!rooms[@]}"; do rank[${rooms[$i]}]=$i; done

faults=0
for room in "${rooms[@]}"; do
    [ -d "$src/$room" ] || { echo "room $room has no folder"; faults=$((faults + 1)); continue; }
    while IFS=: read -r file line text; do
        used=$(sed -n 's/^#include "\([a-z]*\)\/.*/\1/p' <<<"$text")
        [ -n "$used" ] || continue
        if [ -z "${rank[$used]+set}" ]; then
            echo "$file:$line: includes $used/, which is not a room"
            faults=$((faults + 1))
        elif [ "${rank[$used]}" -gt "${rank[$room]}" ]; then
            echo "$file:$line: $room/ includes $used/, a room above it"
            faults=$((faults + 1))
        fi
    done < <(grep -n -H '^#include "' "$src/$room"/*.h "$src/$room"/*.cpp 2>/dev/null)
done
# Every source folder is a room.
for dir in "$src"/*/; do
    name=$(basename "$dir")
    [ -n "${rank[$name]+set}" ] || { echo "$dir is not added as a room"; faults=$((faults + 1)); }
done
[ "$faults" -eq 0 ] || { echo "$faults include(s) against the rooms' order" >&2; exit 1; }
echo "rooms in order: ${rooms[*]}"
