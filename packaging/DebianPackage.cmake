# The Debian packages, one per install component:
#   kelvora         the window and the tools, with desktop entry, icons, manual pages, AppStream
#   kelvora-data    the chart presets, which the programs and the installed library both read
#   libkelvora-dev  static libraries, headers, CMake and pkg-config packages
#   python3-kelvora the Python module, for Debian's python3 (when the module is built)
# File names follow Debian's rule, <package>_<version>-<revision>_<architecture>.deb.
set(kelvora_deb_revision 1)
set(kelvora_deb_version ${PROJECT_VERSION}-${kelvora_deb_revision})
set(kelvora_deb_components programs data dev)
set(kelvora_deb_package_programs kelvora)
set(kelvora_deb_package_data kelvora-data)
set(kelvora_deb_package_dev libkelvora-dev)
if(TARGET kelvora_python)
  list(APPEND kelvora_deb_components python)
  set(kelvora_deb_package_python python3-kelvora)
endif()

# The changelog's newest entry must be the version being packaged; its date is the release
# date the AppStream metadata gives.
file(STRINGS debian/changelog changelog_lines)
list(GET changelog_lines 0 changelog_head)
if(NOT changelog_head MATCHES "^kelvora \\(([^)]+)\\) ")
  message(FATAL_ERROR "packaging/debian/changelog does not start with an entry: ${changelog_head}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL kelvora_deb_version)
  message(FATAL_ERROR "packaging/debian/changelog starts with ${CMAKE_MATCH_1}, the package is "
                      "${kelvora_deb_version}: add an entry for it")
endif()
foreach(line IN LISTS changelog_lines)
  if(line MATCHES "^ -- .*, ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(day ${CMAKE_MATCH_1})
    set(year ${CMAKE_MATCH_3})
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months ${CMAKE_MATCH_2} month)
    math(EXPR month "${month} + 1")
    string(LENGTH "${day}" day_digits)
    string(LENGTH "${month}" month_digits)
    if(day_digits EQUAL 1)
      set(day 0${day})
    endif()
    if(month_digits EQUAL 1)
      set(month 0${month})
    endif()
    set(kelvora_release_date ${year}-${month}-${day})
    break()
  endif()
endforeach()

# Debian's machine-readable copyright, its licence text taken from LICENSE.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE licence_lines)
set(licence_text "")
set(after_notice FALSE)
foreach(line IN LISTS licence_lines)
  if(after_notice)
    if(line STREQUAL "")
      set(line ".")
    endif()
    string(APPEND licence_text " ${line}\n")
  elseif(line MATCHES "^Copyright ")
    set(after_notice TRUE)
  endif()
endforeach()
string(REGEX REPLACE "^ \\.\n" "" licence_text "${licence_text}")
string(REGEX REPLACE "\n$" "" licence_text "${licence_text}")
configure_file(debian/copyright.in ${CMAKE_CURRENT_BINARY_DIR}/debian/copyright @ONLY)

set(changelog_gz ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.Debian.gz)
add_custom_command(OUTPUT ${changelog_gz}
  COMMAND ${GZIP} -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog > ${changelog_gz}
  DEPENDS debian/changelog)
add_custom_target(kelvora_debian_changelog ALL DEPENDS ${changelog_gz})

# Every package carries both in its own documentation folder, as Debian requires.
foreach(component IN LISTS kelvora_deb_components)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/debian/copyright ${changelog_gz}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${kelvora_deb_package_${component}}
          COMPONENT ${component})
endforeach()

# Stripped as dh_strip does it: programs without their .comment and .note sections, static
# archives without debugging sections (CPack strips neither so far).
# kelvora_strip_on_install(<component> <directory> <targets> <strip options...>)
function(kelvora_strip_on_install component directory targets)
  set(files "")
  foreach(target IN LISTS targets)
    list(APPEND files "$<TARGET_FILE_NAME:${target}>")
  endforeach()
  list(JOIN ARGN " " options)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(file ${files})
        execute_process(
          COMMAND \"${CMAKE_STRIP}\" ${options} --remove-section=.comment --remove-section=.note
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${directory}/\${file}\"
          COMMAND_ERROR_IS_FATAL ANY)
      endforeach()
    endif()" COMPONENT ${component})
endfunction()
kelvora_strip_on_install(programs ${CMAKE_INSTALL_BINDIR} "kelvora;kelvora-state;humigraph-cli")
kelvora_strip_on_install(dev ${CMAKE_INSTALL_LIBDIR} "${kelvora_installed_libraries}"
  --strip-debug --enable-deterministic-archives)
if(TARGET kelvora_python)
  kelvora_strip_on_install(python ${KELVORA_PYTHON_INSTALL_DIR} kelvora_python)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvora)
set(CPACK_PACKAGE_VENDOR "Merivane")
set(CPACK_PACKAGE_CONTACT "Merivane <kelvora@merivane.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${kelvora_deb_components})

set(CPACK_DEBIAN_PACKAGE_RELEASE ${kelvora_deb_revision})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.merivane.example")

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME kelvora)
set(CPACK_COMPONENT_PROGRAMS_DESCRIPTION
  "psychrometric states, charts and reports for HVAC engineers
Kelvora computes the state of moist air after the 2017 ASHRAE Handbook -
Fundamentals, chapter 1, in SI and IP units, shows it on a psychrometric chart,
balances the energy of air-treatment processes and writes a PDF report.
.
This package holds the window and the command-line tools kelvora-state, which
evaluates single states or CSV files of them, and humigraph, which draws charts
to SVG or PNG.")
# dpkg-shlibdeps adds the shared libraries the programs link; the fonts are loaded by path.
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_DEPENDS
    "kelvora-data (= ${kelvora_deb_version}), fonts-dejavu-core, fonts-liberation2")

set(CPACK_DEBIAN_DATA_PACKAGE_NAME kelvora-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_COMPONENT_DATA_DESCRIPTION
  "psychrometric chart presets for Kelvora and the humigraph library
The named chart styles (ashrae, ashrae_ip, default, interior, minimal) and the
default comfort zones, read by the Kelvora programs and by other projects'
programs built with libkelvora-dev.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libkelvora-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEV_DESCRIPTION
  "moist-air property and psychrometric chart libraries for C++
Static libraries with their headers, CMake packages and pkg-config files:
hygrocalc computes moist-air properties after the 2017 ASHRAE Handbook -
Fundamentals, chapter 1, in SI or IP units; humigraph draws psychrometric
charts to PNG or SVG with ids for style sheets. find_package(hygrocalc) and
find_package(humigraph) give the targets hygrocalc::hygrocalc and
humigraph::humigraph.")
# What the CMake packages look for besides the libraries, and the presets the chart reads.
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS
    "kelvora-data (= ${kelvora_deb_version}), qt6-base-dev, nlohmann-json3-dev, libspdlog-dev, \
libfmt-dev, libicu-dev, libisal-dev, fonts-dejavu-core, fonts-liberation2")
set(CPACK_DEBIAN_DEV_PACKAGE_SUGGESTS "pkg-config")

if(TARGET kelvora_python)
  # The module is built for one minor version of the interpreter.
  execute_process(
    COMMAND ${Python3_EXECUTABLE} -c "import sys; print('%d.%d' % sys.version_info[:2])"
    OUTPUT_VARIABLE python_version OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCH "^[0-9]+" python_major ${python_version})
  string(REGEX MATCH "[0-9]+$" python_minor ${python_version})
  math(EXPR python_next_minor "${python_minor} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-kelvora)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
      "kelvora-data (= ${kelvora_deb_version}), python3 (>= ${python_version}), \
python3 (<< ${python_major}.${python_next_minor}), fonts-dejavu-core, fonts-liberation2")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS "python3-numpy")
  set(CPACK_COMPONENT_PYTHON_DESCRIPTION
    "moist-air properties and psychrometric charts for Python
The module kelvora brings the property library (kelvora.hygrocalc) and the
chart library (kelvora.chart) to Python scripts and Jupyter notebooks. Every
property function also takes numpy arrays and loops over them in C++.")
endif()

include(CPack)
