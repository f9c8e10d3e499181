#!/usr/bin/env bash
# The Debian package built by CPack from the build tree: its control data,
# its contents, lintian without errors, and installing and removing it with
# dpkg in an empty root. Usage: deb.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) \
    || { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
deb=$(ls "$work"/out/horalo_*.deb)

info=$(dpkg-deb --info "$deb")
for field in Package Version Architecture Maintainer Depends Section Description; do
    grep -q "^ $field: " <<<"$info" || fail "the control data has no $field"
done
grep -q '^ Package: horalo$' <<<"$info" || fail "wrong package name"
grep -q 'libqt6widgets6' <<<"$info" || fail "Depends does not name the Qt libraries"
grep -q 'qt6-qpa-plugins' <<<"$info" || fail "Depends does not name the platform plugins"
version=$(dpkg-deb --field "$deb" Version)

# The package holds what cmake --install lays out, under /usr.
contents=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./usr/||' \
    | LC_ALL=C sort)
[ "$contents" = "$(LC_ALL=C sort "$here/installed-files.txt")" ] \
    || fail "the package's files differ from installed-files.txt"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/horalo/changelog.gz | zcat \
    | head -n1 | grep -q "^horalo ($version) " || fail "the changelog's first entry is not $version"

# Errors fail; warnings (no manual page) are printed.
lintian --fail-on error "$deb" 2>&1 | grep -v 'root privileges' || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian reports errors"

# Install into an empty root (the libraries it needs are not there), then remove.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg=(dpkg --root="$root" --log=/dev/null --force-not-root --force-script-chrootless)
"${dpkg[@]}" --force-depends -i "$deb" >"$work/dpkg.log" 2>&1 \
    || { cat "$work/dpkg.log" >&2; fail "dpkg -i failed"; }
[ -x "$root/usr/bin/horalo" ] || fail "dpkg -i did not install the program"
[ -f "$root/usr/share/applications/horalo-window.desktop" ] || fail "no desktop entry"
"${dpkg[@]}" -r horalo >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -r failed"; }
[ -z "$(find "$root/usr" -type f 2>/dev/null)" ] || fail "dpkg -r left files behind"

echo "PASS: $(basename "$deb") builds, passes lintian, installs and removes"
