# One Debian package with the programs, the libraries for other projects and their data.
# Its name follows Debian's rule: kelvora_<version>_<architecture>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvora)
set(CPACK_PACKAGE_VENDOR "Merivane")
set(CPACK_PACKAGE_CONTACT "Merivane <kelvora@merivane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Psychrometric states, charts and reports for HVAC engineers")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Kelvora computes the state of moist air after the 2017 ASHRAE Handbook - Fundamentals,\n"
  "chapter 1, in SI and IP units, shows it on a psychrometric chart, balances the energy of\n"
  "air-treatment processes and writes a one-page PDF report. The package also holds the\n"
  "command-line tools kelvora-state and humigraph and, for other C++ projects, the static\n"
  "libraries hygrocalc and humigraph with their headers, CMake packages and pkg-config file.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.merivane.example")
# dpkg-shlibdeps adds the shared libraries the programs link; the fonts are loaded by path.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-liberation2")
# What a project that links the static libraries needs besides them.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS
    "qt6-base-dev, nlohmann-json3-dev, libspdlog-dev, libfmt-dev, libicu-dev, libisal-dev, pkg-config")

include(CPack)
