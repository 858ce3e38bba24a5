# What the Linux program maps at start, made smaller. Every function and object gets a section of its
# own, so that the linker drops what nothing reaches (the toolkit is linked whole for its
# self-registering classes, and the program uses only part of it). Relative relocations are packed
# (DT_RELR, glibc 2.36): the dynamic loader reads a few hundred bytes for them instead of some 70 kB.
include(CheckLinkerFlag)

if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT EMSCRIPTEN)
  add_compile_options(-ffunction-sections -fdata-sections)
  check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" MORVELLO_LINKER_PACKS_RELOCS)
endif()

function(morvello_lean_link target)
  if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR EMSCRIPTEN)
    return()
  endif()
  target_link_options(${target} PRIVATE LINKER:--gc-sections)
  if(MORVELLO_LINKER_PACKS_RELOCS)
    target_link_options(${target} PRIVATE LINKER:-z,pack-relative-relocs)
  endif()
endfunction()

# The sources of `targets` built for size in optimised builds, but for the pixel loops: painting,
# scaling and converting frames for the screen keep the build type's speed. Most of the code runs once
# or once per input, and a third less of it is mapped at start; the step at the largest size, all
# pixels, is no slower.
set(MORVELLO_PIXEL_SOURCES "/graphics/|/backends/Enlarge\\.cpp$|/Presenter\\.cpp$|/x11/PixelFormat\\.cpp$|/backends/web/")
function(morvello_optimise_for_size)
  foreach(target IN LISTS ARGN)
    if(NOT TARGET ${target})
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    set(sized "")
    foreach(source IN LISTS sources)
      get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${folder}")
      if(path MATCHES "\\.cpp$" AND NOT path MATCHES "${MORVELLO_PIXEL_SOURCES}")
        list(APPEND sized "${path}")
      endif()
    endforeach()
    set_source_files_properties(${sized} TARGET_DIRECTORY ${target} PROPERTIES
                                COMPILE_OPTIONS "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-Os>")
  endforeach()
endfunction()
