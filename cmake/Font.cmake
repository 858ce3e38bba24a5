# The text font, baked into the toolkit at build time, so the program opens no font file at run time.
#
# tools/bake_font.py renders the font's 13-pixel strike through Debian's python3-freetype on the build
# host, so a cross build bakes the same table.

set(MORVELLO_FONT_FILE "/usr/share/wine/fonts/ms_sans_serif.ttf" CACHE FILEPATH
  "The font whose 13-pixel strike is baked into the program (Debian's fonts-wine)")

# The interpreter that can import freetype: the first one found on PATH may be a private Python without
# Debian's modules.
function(morvello_find_font_python out)
  if(MORVELLO_FONT_PYTHON)
    set(${out} "${MORVELLO_FONT_PYTHON}" PARENT_SCOPE)
    return()
  endif()
  find_package(Python3 COMPONENTS Interpreter QUIET)
  foreach(candidate IN ITEMS "${Python3_EXECUTABLE}" /usr/bin/python3)
    if(NOT candidate)
      continue()
    endif()
    execute_process(COMMAND "${candidate}" -c "import freetype" RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
    if(NOT failed)
      set(MORVELLO_FONT_PYTHON "${candidate}" CACHE FILEPATH "A Python 3 that can import freetype")
      set(${out} "${candidate}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "Baking the font needs Python 3 with the freetype module (Debian: python3-freetype)")
endfunction()

# morvello_bake_font(TARGET): compiles the baked font into TARGET.
function(morvello_bake_font target)
  if(NOT EXISTS "${MORVELLO_FONT_FILE}")
    message(FATAL_ERROR "The font to bake is missing: ${MORVELLO_FONT_FILE} (Debian: fonts-wine)")
  endif()
  morvello_find_font_python(python)
  set(script "${PROJECT_SOURCE_DIR}/tools/bake_font.py")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/generated/BakedFont.cpp")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND "${python}" "${script}" "${MORVELLO_FONT_FILE}" "${out}"
    DEPENDS "${script}" "${MORVELLO_FONT_FILE}"
    COMMENT "Baking the font's 13-pixel strike")
  target_sources(${target} PRIVATE "${out}")
endfunction()
