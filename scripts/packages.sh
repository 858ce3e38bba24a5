# Package sets shared by the run and test scripts.
BUILD_PACKAGES=(build-essential cmake pkg-config libxcb1-dev libxcb-shm0-dev libxcb-xkb-dev libxcb-randr0-dev
  libxcb-xinerama0-dev libxkbcommon-x11-dev libfreetype-dev python3-freetype fonts-wine libgtest-dev libgmock-dev libbenchmark-dev
  libsystemd-dev)
TEST_PACKAGES=(xvfb xauth openbox icewm fluxbox x11-xkb-utils xkb-data xdotool x11-apps x11-utils wmctrl clang
  libclang-rt-14-dev valgrind strace libxdamage-dev x11-xserver-utils
  dbus-daemon at-spi2-core python3-pyatspi python3-gi gir1.2-atspi-2.0
  # The window managers the modal box, the place and the frame are tested on (twm needs its fonts).
  mutter metacity xfwm4 dwm fvwm twm xfonts-base)
# The Windows build: mingw-w64 and GoogleTest's sources to cross-build, Wine (its 32-bit loader needs
# the i386 architecture, which deps.sh adds) to run it, icoutils to read its resources back.
WINDOWS_PACKAGES=(g++-mingw-w64-i686-posix googletest wine wine32:i386 wine64 icoutils)
# The browser page: Debian's Emscripten to build it, Chromium to test it headless.
WEB_PACKAGES=(emscripten chromium)
# Releases (scripts/release): the Debian package's tools, the Windows cross compiler and NSIS for its
# installer, zip; scripts/test checks them with lintian, AppStream's and the desktop entry's validators.
RELEASE_PACKAGES=(dpkg-dev binutils g++-mingw-w64-i686-posix nsis zip gzip xz-utils)
RELEASE_TEST_PACKAGES=(lintian appstream desktop-file-utils unzip)
