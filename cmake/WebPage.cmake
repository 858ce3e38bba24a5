# The browser build's program: one page, build-web/morvello.html, carrying the page's script, the
# Emscripten runtime and the WebAssembly (as base64), so that it works from disk as well as served.
# Emscripten's own HTML step is not used: its minifier fails on Debian's packaging.
function(morvello_web_page target)
  target_link_options(${target} PRIVATE
    -sMODULARIZE=1 -sEXPORT_NAME=createMorvello -sENVIRONMENT=web -sSINGLE_FILE=1
    -sALLOW_MEMORY_GROWTH=1 -sFILESYSTEM=0 --no-entry -sEXPORTED_RUNTIME_METHODS=ccall
    # The modal boxes' loops wait for the page's input through Asyncify, deep inside a handler.
    -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  set(page "${CMAKE_CURRENT_BINARY_DIR}/${target}.html")
  set(shell "${PROJECT_SOURCE_DIR}/src/app/web/morvello.html")
  set(script "${PROJECT_SOURCE_DIR}/src/toolkit/backends/web/page.js")
  add_custom_command(
    OUTPUT "${page}"
    COMMAND ${CMAKE_COMMAND} -DSHELL=${shell} -DPAGE_SCRIPT=${script} -DPROGRAM=$<TARGET_FILE:${target}>
            -DOUTPUT=${page} -P ${PROJECT_SOURCE_DIR}/cmake/AssemblePage.cmake
    DEPENDS ${target} "${shell}" "${script}" "${PROJECT_SOURCE_DIR}/cmake/AssemblePage.cmake"
    COMMENT "Assembling ${target}.html")
  add_custom_target(${target}_page ALL DEPENDS "${page}")
endfunction()
