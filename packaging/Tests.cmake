# The install and the Debian package as a user meets them. Each installs into a directory of
# its own under the build tree; both run the build's install step, so they take turns.
add_test(NAME packaging_consumer_test
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/consumer_test.sh ${PROJECT_BINARY_DIR}
          ${CMAKE_CURRENT_SOURCE_DIR}/consumer ${CMAKE_CURRENT_BINARY_DIR}/consumer_test
          "${CMAKE_GENERATOR}" "${CMAKE_CXX_COMPILER}" "${CMAKE_BUILD_TYPE}")
set_tests_properties(packaging_consumer_test PROPERTIES TIMEOUT 240 RESOURCE_LOCK kelvora_install
  ENVIRONMENT QT_QPA_PLATFORM=offscreen)

# The packages are checked, lintian included, where the build is made as theirs is: for /usr,
# with Debian's flags (the package preset, or the test script's program build). A package of
# sanitized programs is never shipped, and packing their archives takes long.
find_program(DPKG_DEB dpkg-deb)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_DEB AND DPKG_SHLIBDEPS AND NOT KELVORA_SANITIZE AND KELVORA_DPKG_BUILDFLAGS
   AND CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  add_test(NAME packaging_deb_test
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/deb_test.sh ${PROJECT_BINARY_DIR}
            ${CMAKE_CURRENT_BINARY_DIR}/deb_test ${PROJECT_VERSION})
  set_tests_properties(packaging_deb_test PROPERTIES TIMEOUT 240 RESOURCE_LOCK kelvora_install
    ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endif()
