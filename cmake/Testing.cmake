# pondrel_add_gtest(<name> SOURCES ... [LIBS ...] [PEERS ...])
# One test executable per area; every case becomes its own CTest test, so each
# runs in a fresh process (log4cxx and the library's globals start clean).
# Each of PEERS (a shared peer of tests/support/peer_recipes.h) runs once for
# the executable: a fixture's setup test starts it, its cases require the
# fixture, and its cleanup test stops it.
function(pondrel_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PEERS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE test_support GTest::gtest GTest::gmock GTest::gtest_main ${ARG_LIBS})
  pondrel_warnings(${name})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${name}_TESTS)
  # The discovered cases get their properties from a file read after the
  # discovery's own: a list-valued ENVIRONMENT handed to gtest_discover_tests
  # is split into separate properties, so the sanitizer options and the
  # timeout never reached the tests.
  set(_fixtures "")
  foreach(_peer IN LISTS ARG_PEERS)
    set(_fixture "${name}.${_peer}")
    add_test(NAME ${_fixture}.setup COMMAND pondrel_peer setup ${name} ${_peer} 1800)
    add_test(NAME ${_fixture}.cleanup COMMAND pondrel_peer cleanup ${name} ${_peer})
    set_tests_properties(${_fixture}.setup PROPERTIES FIXTURES_SETUP ${_fixture}
      ENVIRONMENT "${PONDREL_SANITIZER_ENV}" TIMEOUT 60)
    set_tests_properties(${_fixture}.cleanup PROPERTIES FIXTURES_CLEANUP ${_fixture}
      ENVIRONMENT "${PONDREL_SANITIZER_ENV}" TIMEOUT 60)
    list(APPEND _fixtures ${_fixture})
  endforeach()
  set(_properties "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
  file(WRITE "${_properties}"
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES\n"
    "    ENVIRONMENT \"QT_QPA_PLATFORM=offscreen;${PONDREL_SANITIZER_ENV}\"\n"
    "    FIXTURES_REQUIRED \"${_fixtures}\"\n"
    "    TIMEOUT 120)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_properties}")
endfunction()
