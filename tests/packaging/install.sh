#!/usr/bin/env bash
# cmake --install into a fresh prefix lays out exactly the files of
# installed-files.txt, each where a Linux desktop looks for it.
# Usage: install.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
expected=$(LC_ALL=C sort "$here/installed-files.txt")
if [ "$actual" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    fail "installed files differ from installed-files.txt (< expected, > installed)"
fi

[ -x "$prefix/bin/horalo" ] || fail "the program is not executable"
desktop-file-validate "$prefix/share/applications/horalo-window.desktop" \
    || fail "the installed desktop entry does not validate"

# Every PNG is the size its directory names, drawn with a transparent corner
# and an opaque middle.
for png in "$prefix"/share/icons/hicolor/*x*/apps/horalo.png; do
    size=$(basename "$(dirname "$(dirname "$png")")")
    n=${size%x*}
    got=$(identify -format '%wx%h' "$png")
    [ "$got" = "$size" ] || fail "$png is $got, not $size"
    corner=$(convert "$png" -format '%[fx:int(255*p{0,0}.a)]' info:)
    middle=$(convert "$png" -format "%[fx:int(255*p{$((n / 2)),$((n / 2))}.a)]" info:)
    [ "$corner" = 0 ] || fail "$png: the corner is not transparent"
    [ "$middle" = 255 ] || fail "$png: the middle is not opaque"
done

svg="$prefix/share/icons/hicolor/scalable/apps/horalo.svg"
grep -q '<svg width="256" height="256"' "$svg" || fail "the SVG icon has no pixel size"
grep -q 'viewBox="0 0 256 256"' "$svg" || fail "the SVG icon has no view box"
grep -Eq '<(path|polyline|polygon)' "$svg" || fail "the SVG icon has no vector marks and hands"

# horalo's own code is under the MIT licence, the artwork under its own.
copyright="$prefix/share/doc/horalo/copyright"
grep -A2 '^Files: \*$' "$copyright" | grep -qx 'License: MIT' \
    || fail "the copyright file does not put horalo's own files under the MIT licence"
for licence in CC-BY-4.0 OFL-1.1; do
    grep -qx "License: $licence" "$copyright" || fail "the copyright file lost $licence"
done
grep -q 'LicenseRef' "$copyright" && fail "the copyright file still reserves all rights"
body=$(awk '/^License: MIT$/ { f = 1; next } f && !/^ / { f = 0 } f' "$copyright" \
    | sed 's/^ //; s/^\.$//')
[ "$body" = "$(sed -n '/^Permission is hereby granted/,$p' "$here/../../LICENSE")" ] \
    || fail "the copyright file's MIT text differs from LICENSE"
grep -q '<project_license>MIT</project_license>' \
    "$prefix/share/metainfo/horalo-window.metainfo.xml" \
    || fail "the metainfo does not name the MIT licence"

echo "PASS: cmake --install lays out $(echo "$actual" | wc -l) files"
