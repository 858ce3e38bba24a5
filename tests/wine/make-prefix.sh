#!/usr/bin/env bash
# Makes the Wine prefix that every test of a run copies: made once, since it takes many seconds.
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
source "$here/wine-env.sh"
prefix=${1:?usage: make-prefix.sh DIR}
if [ -f "$prefix/system.reg" ]; then
  exit 0
fi
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
export WINEPREFIX=$prefix
# No display: the prefix needs none, and a stray one would show wineboot's window.
env -u DISPLAY wineboot --init >/dev/null 2>&1
env -u DISPLAY wine regedit /S "$(winepath -w "$here/classic-colors.reg")" >/dev/null 2>&1
wineserver --wait
test -f "$prefix/system.reg"
