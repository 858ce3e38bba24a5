# The bridge that shows the accessibility model to the platform's screen readers:
# `toolkit_platform_accessibility`, AT-SPI2 on Linux, MSAA on Windows, ARIA in a browser page, or
# nothing. The D-Bus client (libsystemd's sd-bus) is loaded at run time, only when an accessibility bus
# exists, so the build needs its headers and the program links nothing more; MSAA's libraries (ole32,
# oleaut32, oleacc) are loaded the same way, when a client first asks.
if(EMSCRIPTEN)
  add_library(toolkit_platform_accessibility STATIC src/toolkit/accessibility/aria/AriaMirror.cpp)
  morvello_link_whole(toolkit_platform_accessibility PUBLIC toolkit)
  morvello_link_whole(toolkit_platform_accessibility PUBLIC toolkit_web)
elseif(MORVELLO_ACCESSIBILITY AND WIN32)
  file(GLOB MSAA_SOURCES CONFIGURE_DEPENDS src/toolkit/accessibility/msaa/*.cpp)
  add_library(toolkit_platform_accessibility STATIC ${MSAA_SOURCES})
  morvello_link_whole(toolkit_platform_accessibility PUBLIC toolkit_win32)
  target_compile_definitions(toolkit_platform_accessibility PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
elseif(MORVELLO_ACCESSIBILITY)
  pkg_check_modules(LIBSYSTEMD REQUIRED libsystemd)
  file(GLOB ATSPI_SOURCES CONFIGURE_DEPENDS src/toolkit/accessibility/atspi/*.cpp)
  add_library(toolkit_platform_accessibility STATIC ${ATSPI_SOURCES})
  target_include_directories(toolkit_platform_accessibility PUBLIC ${LIBSYSTEMD_INCLUDE_DIRS})
  morvello_link_whole(toolkit_platform_accessibility PUBLIC toolkit)
  target_link_libraries(toolkit_platform_accessibility PUBLIC ${CMAKE_DL_LIBS})
else()
  add_library(toolkit_platform_accessibility STATIC src/toolkit/accessibility/none/NoAccessibility.cpp)
  morvello_link_whole(toolkit_platform_accessibility PUBLIC toolkit)
endif()
morvello_warnings(toolkit_platform_accessibility)
