# kelvora_add_test(<name> [TEXT] SOURCES <files...> LIBS <targets...>)
# Builds one GoogleTest program and registers each of its cases with CTest. TEXT: the program lays
# out or draws text and has no Qt application of its own, so its main starts text support.
function(kelvora_add_test name)
  if(NOT KELVORA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "TEXT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_TEXT)
    set(test_main plotting_text_test_main)
  else()
    set(test_main GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock ${test_main})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    # One variable only: gtest_discover_tests splits a list of them into separate properties.
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
