# The browser build's program: one page, build-web/morvello.html, carrying the page's script, the
# Emscripten runtime and the WebAssembly (as base64 outside the script, which the browser then need not
# parse), so that it works from disk as well as served. Emscripten's own HTML step is not used: its
# minifier fails on Debian's packaging.
function(morvello_web_page target)
  target_link_options(${target} PRIVATE
    -sMODULARIZE=1 -sEXPORT_NAME=createMorvello -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1 -sFILESYSTEM=0 --no-entry -sEXPORTED_RUNTIME_METHODS=ccall
    # The modal boxes' loops wait for the page's input through Asyncify, deep inside a handler.
    -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  set(page "${CMAKE_CURRENT_BINARY_DIR}/${target}.html")
  set(shell "${PROJECT_SOURCE_DIR}/src/app/web/morvello.html")
  set(script "${PROJECT_SOURCE_DIR}/src/toolkit/backends/web/page.js")
  set(assemble "${PROJECT_SOURCE_DIR}/cmake/assemble_page.py")
  # The Python that bakes the font is the host's own.
  morvello_find_font_python(python)
  add_custom_command(
    OUTPUT "${page}"
    COMMAND "${python}" "${assemble}" "${shell}" "${script}" $<TARGET_FILE:${target}>
            $<TARGET_FILE_DIR:${target}>/${target}.wasm "${page}"
    DEPENDS ${target} "${shell}" "${script}" "${assemble}"
    COMMENT "Assembling ${target}.html")
  add_custom_target(${target}_page ALL DEPENDS "${page}")
endfunction()
