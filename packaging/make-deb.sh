#!/usr/bin/env bash
# The Debian package of a native build, and its debug symbols as a separate package, the way Debian's
# own tools lay them out: make-deb.sh BUILD VERSION WORK DIST. Called by scripts/release, which sets
# SOURCE_DATE_EPOCH.
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
build=$(readlink -f "$1")
version=$2
work=$3
dist=$4
: "${SOURCE_DATE_EPOCH:?}"

rm -rf "$work"
mkdir -p "$work/debian"
cp "$here/debian/control" "$here/debian/changelog" "$work/debian/"
cd "$work"
pkg=debian/morvello
dbg=debian/morvello-dbgsym
DESTDIR="$work/$pkg" cmake --install "$build" --prefix /usr >/dev/null

# Debug symbols apart, found by the binary's build id; the binary keeps only what it runs with.
binary=$pkg/usr/bin/morvello
build_id=$(readelf -n "$binary" | sed -n 's/^ *Build ID: //p')
[ -n "$build_id" ] || { echo "make-deb: $binary has no build id" >&2; exit 1; }
debug_file=$dbg/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug
mkdir -p "$(dirname "$debug_file")"
objcopy --only-keep-debug --compress-debug-sections "$binary" "$debug_file"
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$binary"
objcopy --add-gnu-debuglink="$debug_file" "$binary"

find "$pkg/usr/share/icons" -name '*.png' -exec "$here/deflate-png.py" {} +

doc=$pkg/usr/share/doc/morvello
mkdir -p "$doc" "$dbg/usr/share/doc"
cp "$here/debian/copyright" "$doc/copyright"
gzip -9n <"$here/debian/changelog" >"$doc/changelog.gz"
gzip -9n "$pkg/usr/share/man/man1/morvello.1"
ln -s morvello "$dbg/usr/share/doc/morvello-dbgsym"

# The dependencies the binary's libraries need (dpkg-shlibdeps finds the package by its DEBIAN
# folder), then the control files with the packages' sizes, and the checksums debsums verifies.
mkdir -p "$pkg/DEBIAN" "$dbg/DEBIAN"
dpkg-shlibdeps -Tdebian/substvars "$binary"
dpkg-gencontrol -pmorvello -P"$pkg"
dpkg-gencontrol -pmorvello -P"$dbg" -DPackage=morvello-dbgsym -DSection=debug -DPriority=optional \
  -DDepends="morvello (= $version)" -URecommends -DAuto-Built-Package=debug-symbols -DBuild-Ids="$build_id" \
  -DDescription="debug symbols for morvello" -UHomepage
[ "$(dpkg-parsechangelog -SVersion)" = "$version" ]
for dir in "$pkg" "$dbg"; do
  (cd "$dir" && find usr -type f | LC_ALL=C sort | xargs md5sum >DEBIAN/md5sums)
done

# Files as dpkg-deb packs them: modes it expects, one time for all, owned by root.
find debian/morvello debian/morvello-dbgsym -type d -exec chmod 0755 {} +
find debian/morvello debian/morvello-dbgsym -type f -exec chmod 0644 {} +
chmod 0755 "$binary"
find debian/morvello debian/morvello-dbgsym -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
dpkg-deb --root-owner-group -Zxz --threads-max=1 --build "$pkg" "$dist/morvello_${version}_amd64.deb" >/dev/null
dpkg-deb --root-owner-group -Zxz --threads-max=1 --build "$dbg" "$dist/morvello-dbgsym_${version}_amd64.ddeb" >/dev/null
