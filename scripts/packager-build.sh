# Sourced by scripts/test and scripts/release: the CMake settings of a packager's build, the one the
# Debian package ships. Release, with Debian's hardening flags (dpkg-buildflags with every hardening
# feature and link-time optimisation, debug information for the symbols package), the C++ library's
# assertions and the strongest fortification. The two scripts share it so that scripts/test's build
# is the release's, byte for byte.
_hardening="hardening=+all optimize=+lto"
_cxxflags="$(DEB_BUILD_MAINT_OPTIONS="$_hardening" dpkg-buildflags --get CXXFLAGS)"
_cxxflags+=" $(DEB_BUILD_MAINT_OPTIONS="$_hardening" dpkg-buildflags --get CPPFLAGS)"
_cxxflags+=" -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3 -D_GLIBCXX_ASSERTIONS"
_ldflags="$(DEB_BUILD_MAINT_OPTIONS="$_hardening" dpkg-buildflags --get LDFLAGS)"
PACKAGER_BUILD=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS=$_cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$_ldflags")
unset _hardening _cxxflags _ldflags
