# The window-system backends: each one a library in its own folder, configured (and its packages
# looked for) only when its option is on. `toolkit_native` is the one the program runs on: the first
# enabled backend of the platform's preference order.
set(MORVELLO_NATIVE_BACKEND "")
if(MORVELLO_BACKEND_WIN32)
  add_subdirectory(src/toolkit/backends/win32)
  set(MORVELLO_NATIVE_BACKEND win32)
endif()
# The browser's: its window manager is built everywhere, for the headless suite.
add_subdirectory(src/toolkit/backends/web)
if(EMSCRIPTEN)
  set(MORVELLO_NATIVE_BACKEND web)
endif()
if(MORVELLO_BACKEND_X11)
  add_subdirectory(src/toolkit/backends/x11)
  if(NOT MORVELLO_NATIVE_BACKEND)
    set(MORVELLO_NATIVE_BACKEND x11)
  endif()
endif()

if(MORVELLO_NATIVE_BACKEND)
  add_library(toolkit_native STATIC src/toolkit/backends/${MORVELLO_NATIVE_BACKEND}/Native.cpp)
  morvello_link_whole(toolkit_native PUBLIC toolkit_${MORVELLO_NATIVE_BACKEND})
  morvello_warnings(toolkit_native)
  message(STATUS "The program runs on the ${MORVELLO_NATIVE_BACKEND} backend")
else()
  message(STATUS "No window-system backend: the headless toolkit and its tests only")
endif()
