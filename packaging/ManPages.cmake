# Manual pages, gzipped as Debian wants them. The tools' pages are made from their --help and
# --version output, so they list exactly the options the programs take.
find_program(HELP2MAN help2man REQUIRED)
find_program(GZIP gzip REQUIRED)

set(man_pages "")

# help2man_page(<target> <program name> <one-line description>)
function(help2man_page target program description)
  set(page ${CMAKE_CURRENT_BINARY_DIR}/man/${program}.1)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
    COMMAND ${HELP2MAN} --no-info --section=1 --locale=C.UTF-8 --name=${description}
            --include=${CMAKE_CURRENT_SOURCE_DIR}/man/${program}.h2m
            --output=${page} $<TARGET_FILE:${target}>
    COMMAND ${GZIP} -9nf ${page}
    DEPENDS ${target} ${CMAKE_CURRENT_SOURCE_DIR}/man/${program}.h2m
    VERBATIM)
  set(man_pages ${man_pages} ${page}.gz PARENT_SCOPE)
endfunction()

help2man_page(kelvora-state kelvora-state "evaluate states of moist air from the command line")
help2man_page(humigraph-cli humigraph "draw psychrometric charts to SVG or PNG")

# The window takes no options; its page is written by hand.
set(window_page ${CMAKE_CURRENT_BINARY_DIR}/man/kelvora.1.gz)
add_custom_command(OUTPUT ${window_page}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
  COMMAND ${GZIP} -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/man/kelvora.1 > ${window_page}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/man/kelvora.1)
list(APPEND man_pages ${window_page})

add_custom_target(kelvora_man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
