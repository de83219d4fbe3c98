# kelvora_add_test(<name> SOURCES <files...> LIBS <targets...>)
# Builds one GoogleTest program and registers each of its cases with CTest.
function(kelvora_add_test name)
  if(NOT KELVORA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    # One variable only: gtest_discover_tests splits a list of them into separate properties.
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
