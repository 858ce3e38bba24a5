# Builds whose outputs depend on the sources alone, not on where or when they were built, so that a
# release can be rebuilt and compared byte for byte: no source or build folder in the debug information
# or in __FILE__ (the build folder first, since it may lie inside the source folder and the last match
# wins), and no link time in a Windows executable's header.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)
endif()
