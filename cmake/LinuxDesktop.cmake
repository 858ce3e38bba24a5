# Desktop integration on Linux: the binary, a menu entry, the icon in the theme's sizes, the AppStream
# description software centres show and the manual page. A Windows build carries its icon as a
# resource instead.
include(GNUInstallDirs)
set(MORVELLO_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/src/app/desktop)
configure_file(${MORVELLO_DESKTOP_DIR}/morvello.desktop.in ${CMAKE_CURRENT_BINARY_DIR}/${MORVELLO_APP_ID}.desktop @ONLY)
configure_file(${MORVELLO_DESKTOP_DIR}/morvello.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/${MORVELLO_APP_ID}.metainfo.xml @ONLY)
configure_file(${MORVELLO_DESKTOP_DIR}/morvello.1.in ${CMAKE_CURRENT_BINARY_DIR}/morvello.1 @ONLY)

# The icon's 32 pixels at the sizes the theme looks for first, each pixel a square block so that the
# larger ones stay crisp.
set(icon_source ${PROJECT_SOURCE_DIR}/src/app/assets/mainicon.ico)
set(icon_files)
foreach(factor IN ITEMS 1 2 4 8)
  math(EXPR size "32 * ${factor}")
  set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/morvello.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}
    COMMAND icon_png ${icon_source} ${png} ${factor}
    DEPENDS icon_png ${icon_source}
    COMMENT "Writing the icon as a ${size}-pixel PNG")
  list(APPEND icon_files ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(morvello_icon_png ALL DEPENDS ${icon_files})

if(TARGET morvello)
  install(TARGETS morvello RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${MORVELLO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${MORVELLO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/morvello.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
