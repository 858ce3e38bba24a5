#!/usr/bin/env bash
# Makes a private copy of a Wine prefix in a blink: files hard-linked, except the registry, which
# Wine's server rewrites in place and which would otherwise change under every other copy.
set -euo pipefail
source=${1:?usage: copy-prefix.sh SOURCE TARGET}
target=${2:?usage: copy-prefix.sh SOURCE TARGET}
cp -al "$source" "$target"
for hive in "$source"/*.reg; do
  cp --remove-destination "$hive" "$target/"
done
