# Sourced by the Wine scripts: the settings every Wine run of the tests shares.
# No install prompts for .NET and Gecko; no HID and USB drivers, whose polling would wake the
# process hundreds of times a second.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winebus.sys=d;wineusb.sys=d"
export WINEDEBUG=${WINEDEBUG:--all}
export WINEARCH=win64
