# Package sets shared by the run and test scripts.
BUILD_PACKAGES=(build-essential cmake pkg-config libxcb1-dev libxcb-shm0-dev libxcb-xkb-dev libxkbcommon-x11-dev
  libfreetype-dev python3-freetype fonts-wine libgtest-dev libgmock-dev libbenchmark-dev
  libsystemd-dev)
TEST_PACKAGES=(xvfb xauth openbox icewm fluxbox x11-xkb-utils xkb-data xdotool x11-apps x11-utils wmctrl clang
  libclang-rt-14-dev valgrind strace libxdamage-dev x11-xserver-utils
  dbus-daemon at-spi2-core python3-pyatspi python3-gi gir1.2-atspi-2.0)
