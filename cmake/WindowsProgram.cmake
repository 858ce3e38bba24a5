# The Windows program: a GUI executable carrying its icon, version and manifest as resources, all
# filled in from the project, which holds the version.
function(morvello_windows_program target)
  enable_language(RC)
  set(MORVELLO_ICON_FILE ${PROJECT_SOURCE_DIR}/src/app/assets/mainicon.ico)
  set(MORVELLO_MANIFEST_FILE ${CMAKE_CURRENT_BINARY_DIR}/generated/windows/morvello.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/src/app/windows/morvello.manifest.in ${MORVELLO_MANIFEST_FILE} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/src/app/windows/morvello.rc.in
                 ${CMAKE_CURRENT_BINARY_DIR}/generated/windows/morvello.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated/windows/morvello.rc)
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/generated/windows/morvello.rc PROPERTIES
                              OBJECT_DEPENDS "${MORVELLO_ICON_FILE};${MORVELLO_MANIFEST_FILE}")
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
endfunction()
