# The desktop entry, the AppStream metadata and the application icon in the sizes desktops
# look for; the bitmaps are rendered from the one drawing at build time.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

install(FILES kelvora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
  COMPONENT programs)
install(FILES kelvora.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  COMPONENT programs)

# The release date is that of the packaging changelog's newest entry (DebianPackage.cmake).
set(metainfo ${CMAKE_CURRENT_BINARY_DIR}/example.merivane.kelvora.metainfo.xml)
configure_file(example.merivane.kelvora.metainfo.xml.in ${metainfo} @ONLY)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT programs)

set(icon_sizes 16 24 32 48 64 128 256)
set(icon_files "")
foreach(size IN LISTS icon_sizes)
  set(icon ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/kelvora.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size}
            --output ${icon} ${CMAKE_CURRENT_SOURCE_DIR}/kelvora.svg
    DEPENDS kelvora.svg
    VERBATIM)
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    COMPONENT programs)
  list(APPEND icon_files ${icon})
endforeach()
add_custom_target(kelvora_icons ALL DEPENDS ${icon_files})
