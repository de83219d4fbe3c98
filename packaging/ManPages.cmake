# Manual pages, gzipped as Debian wants them, made by help2man from each program's --help and
# --version output, so that they list exactly the options the programs take; the .h2m files
# add the examples, files and cross references. help2man runs the programs in a UTF-8 locale,
# so that °C and m³ reach the pages as they are.
find_program(HELP2MAN help2man REQUIRED)

set(man_pages "")

# help2man_page(<target> <program name> <one-line description>)
function(help2man_page target program description)
  set(page ${CMAKE_CURRENT_BINARY_DIR}/man/${program}.1)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
    COMMAND ${HELP2MAN} --no-info --locale=C.UTF-8 --section=1 --name=${description}
            --include=${CMAKE_CURRENT_SOURCE_DIR}/man/${program}.h2m
            --output=${page} $<TARGET_FILE:${target}>
    COMMAND ${GZIP} -9nf ${page}
    DEPENDS ${target} ${CMAKE_CURRENT_SOURCE_DIR}/man/${program}.h2m
    VERBATIM)
  set(man_pages ${man_pages} ${page}.gz PARENT_SCOPE)
endfunction()

help2man_page(kelvora kelvora "psychrometric states, charts and reports for HVAC engineers")
help2man_page(kelvora-state kelvora-state "evaluate states of moist air from the command line")
help2man_page(humigraph-cli humigraph "draw psychrometric charts to SVG or PNG")

add_custom_target(kelvora_man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
