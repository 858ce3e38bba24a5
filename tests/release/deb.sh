#!/usr/bin/env bash
# Installs the Debian package (deb.sh install PACKAGE.deb) or purges it again and checks that no file
# of it is left (deb.sh purge PACKAGE.deb). Needs root; exits 77 (skipped) without it.
set -euo pipefail
action=${1:?usage: deb.sh install|purge PACKAGE.deb}
deb=${2:?usage: deb.sh install|purge PACKAGE.deb}
if [ "$(id -u)" -ne 0 ]; then
  echo "installing a package needs root (CI runs as root on a throwaway machine)" >&2
  exit 77
fi
package=$(dpkg-deb -f "$deb" Package)
case $action in
  install)
    dpkg -i "$deb"
    dpkg-query -W -f='${Status}\n' "$package" | grep -qx 'install ok installed'
    ;;
  purge)
    files=$(dpkg -L "$package")
    dpkg --purge "$package"
    left=0
    while IFS= read -r path; do
      [ "$path" = /. ] && continue
      # Folders other packages share stay; everything of the package's own must go.
      if [ -e "$path" ] && ! { [ -d "$path" ] && dpkg -S "$path" >/dev/null 2>&1; }; then
        echo "left behind: $path" >&2
        left=1
      fi
    done <<<"$files"
    ! dpkg-query -W "$package" >/dev/null 2>&1 || { echo "dpkg still knows $package" >&2; exit 1; }
    exit $left
    ;;
  *) echo "deb.sh: unknown action $action" >&2; exit 2 ;;
esac
