# Builds whose outputs depend on the sources alone, not on where or when they were built, so that a
# release can be rebuilt and compared byte for byte: no source or build folder in the debug information
# or in __FILE__ (the build folder first, since it may lie inside the source folder and the last match
# wins), and no link time in a Windows executable's header. GCC's link gets the maps too: with link-time
# optimisation the code is compiled there, in the build folder. (Clang's would only warn that it
# ignores them.)
set(MORVELLO_PREFIX_MAPS -ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
add_compile_options(${MORVELLO_PREFIX_MAPS})
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_link_options(${MORVELLO_PREFIX_MAPS})
endif()
if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)
endif()
