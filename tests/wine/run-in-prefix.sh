#!/usr/bin/env bash
# Runs a Windows program under Wine in a private copy of the run's prefix (copy-prefix.sh), which goes
# with the program's wineserver once it ends. Tests that share a prefix share a wineserver and its
# windows; one each keeps them apart. The prefix comes from MORVELLO_WINE_TEMPLATE.
set -uo pipefail
here=$(dirname "$(readlink -f "$0")")
source "$here/wine-env.sh"
template=${MORVELLO_WINE_TEMPLATE:?MORVELLO_WINE_TEMPLATE names the prefix to copy}
work=$(mktemp -d "${TMPDIR:-/tmp}/morvello-wine.XXXXXX")
cleanup() {
  WINEPREFIX="$work/prefix" wineserver --kill 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
"$here/copy-prefix.sh" "$template" "$work/prefix" || exit 125
export WINEPREFIX="$work/prefix"
wine "$@"
