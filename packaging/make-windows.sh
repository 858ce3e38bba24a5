#!/usr/bin/env bash
# The Windows zip and installer of a stripped morvello.exe: make-windows.sh EXE VERSION WORK DIST.
# Called by scripts/release, which sets SOURCE_DATE_EPOCH and TZ=UTC.
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
root=$(dirname "$here")
exe=$(readlink -f "$1")
version=$2
work=$3
dist=$4
: "${SOURCE_DATE_EPOCH:?}"
version_text=$(sed -n 's/^set(MORVELLO_VERSION_TEXT "\(.*\)")$/\1/p' "$root/CMakeLists.txt")

# Text files with Windows line ends, so that Notepad on any version shows their lines.
crlf() { sed 's/$/\r/'; }
stage=$work/stage
rm -rf "$work"
mkdir -p "$stage"
cp "$exe" "$stage/morvello.exe"
crlf <"$root/LICENSE" >"$stage/LICENSE.txt"
{
  echo "The glyphs of the font that Morvello draws its text with are rendered from"
  echo "Wine's \"MS Sans Serif\" (the Wine project, https://www.winehq.org/) and are"
  echo "under the GNU Lesser General Public License, version 2.1 or later:"
  echo
  cat /usr/share/common-licenses/LGPL-2.1
} | crlf >"$stage/LICENSE-font.txt"
sed -e "s/@VERSION@/$version/" -e "s/@VERSION_TEXT@/$version_text/" "$here/windows/README.txt.in" | crlf \
  >"$stage/README.txt"
cp "$root/src/app/assets/mainicon.ico" "$stage/morvello.ico"
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

# The zip: files in a fixed order with the release's time, no extra fields of owners or times.
zip_name=morvello-$version-win32.zip
(cd "$stage" && zip -q -X -9 "$work/$zip_name" morvello.exe README.txt LICENSE.txt LICENSE-font.txt)
mv "$work/$zip_name" "$dist/$zip_name"

makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DVERSION_TEXT="$version_text" -DSTAGE="$stage" \
  -DOUTFILE="$dist/morvello-$version-setup.exe" "$here/windows/installer.nsi"
