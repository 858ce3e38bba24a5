#!/usr/bin/env bash
# Builds the release a second time, from a copy of the sources in another folder and so at another time,
# and compares it byte for byte with the one in DIST: reproducible.sh DIST. The copy holds the files git
# tracks or would track, as they are in the tree.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dist=$(readlink -f "${1:?usage: reproducible.sh DIST}")
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
version=$(sed -n 's/^project(morvello VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
work=$(mktemp -d "${TMPDIR:-/tmp}/morvello-rebuild.XXXXXX")
# Kept when something differs, for diffoscope or cmp.
trap '[ "${different:-1}" = 0 ] && rm -rf "$work" || echo "the second build is in $work" >&2' EXIT
copy=$work/elsewhere/morvello
mkdir -p "$copy"
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
  tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$copy"
(cd "$copy" && scripts/release --no-sources --dist "$work/dist" >"$work/release.log" 2>&1) ||
  { cat "$work/release.log"; exit 1; }

different=0
for file in "morvello_${version}_amd64.deb" "morvello-dbgsym_${version}_amd64.ddeb" morvello.exe \
  "morvello-$version-win32.zip" "morvello-$version-setup.exe"; do
  if cmp -s "$dist/$file" "$work/dist/$file"; then
    echo "reproducible: $file"
  else
    echo "NOT reproducible: $file (first differing bytes below)" >&2
    cmp -l "$dist/$file" "$work/dist/$file" 2>&1 | head -5 >&2 || true
    different=1
  fi
done
exit $different
