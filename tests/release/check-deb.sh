#!/usr/bin/env bash
# The Debian package against Debian's own checks: lintian with no error or warning, and its AppStream
# description and desktop entry through their validators. check-deb.sh PACKAGE.deb
set -euo pipefail
deb=${1:?usage: check-deb.sh PACKAGE.deb}
here=$(dirname "$(readlink -f "$0")")
work=$(mktemp -d "${TMPDIR:-/tmp}/morvello-deb-check.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Every tag shown, informational ones too; only errors and warnings fail. (lintian runs as root, but
# says so on every run.)
status=0
lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.txt" 2>&1 || status=$?
grep -v 'running with root privileges' "$work/lintian.txt" || true
[ "$status" -eq 0 ] || { echo "lintian found errors or warnings" >&2; exit 1; }

dpkg-deb -x "$deb" "$work"
metainfo=("$work"/usr/share/metainfo/*.metainfo.xml)
desktop=("$work"/usr/share/applications/*.desktop)
[ ${#metainfo[@]} -eq 1 ] && [ -f "${metainfo[0]}" ] || { echo "no single metainfo file" >&2; exit 1; }
[ ${#desktop[@]} -eq 1 ] && [ -f "${desktop[0]}" ] || { echo "no single desktop entry" >&2; exit 1; }
appstreamcli validate --no-net --explain "${metainfo[0]}"
desktop-file-validate "${desktop[0]}"
# The launchable names the desktop entry the package carries.
grep -q "<launchable type=\"desktop-id\">$(basename "${desktop[0]}")</launchable>" "${metainfo[0]}" ||
  { echo "the metainfo's launchable is not $(basename "${desktop[0]}")" >&2; exit 1; }
"$here/check-icons.py" "$work/usr/share/icons/hicolor"
