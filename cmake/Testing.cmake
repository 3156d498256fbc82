# In ThreadSanitizer builds, the signal glue of tests/support from the start,
# whichever application the program makes: for test executables and the
# programs they start as peers alike.
function(pondrel_thread_check_glue name)
  if(SANITIZE MATCHES "thread")
    target_link_libraries(${name} PRIVATE test_support)
    target_link_options(${name} PRIVATE "LINKER:--undefined=pondrel_queued_signal_sync_at_load")
  endif()
endfunction()

# The executable and its discovered cases, shared by the two kinds of test.
# A fourth argument runs every case through that launcher.
function(pondrel_gtest_executable name sources libs)
  add_executable(${name} ${sources})
  # Test files of one executable compile in batches: each batch parses the
  # test framework's and Qt's headers and emits their instantiations once.
  set_target_properties(${name} PROPERTIES
    UNITY_BUILD ${PONDREL_UNITY_TESTS} UNITY_BUILD_BATCH_SIZE 8)
  if(PONDREL_UNITY_TESTS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # In a batch every test file is an included one, and gcc takes the types
    # of its anonymous namespace for a header's.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  target_link_libraries(${name} PRIVATE test_support GTest::gtest GTest::gmock GTest::gtest_main ${libs})
  pondrel_use_test_precompiled_headers(${name})
  pondrel_warnings(${name})
  pondrel_thread_check_glue(${name})
  if(ARGC GREATER 3)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${ARGV3}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${name}_TESTS)
endfunction()

# Every executable labelled "threads" (the ThreadSanitizer run builds only
# these, and the peer launcher their fixtures need).
if(NOT TARGET pondrel_threads_tests)
  add_custom_target(pondrel_threads_tests)
endif()

# pondrel_add_gtest(<name> SOURCES ... [LIBS ...] [PEERS ...] [LABELS ...])
# One test executable per area; every case becomes its own CTest test, so each
# runs in a fresh process (log4cxx and the library's globals start clean).
# Each of PEERS (a shared peer of tests/support/peer_recipes.h) runs once for
# the executable: a fixture's setup test starts it, its cases require the
# fixture, and its cleanup test stops it.
#
# With NETNS, ctest runs each case inside a private network and mount
# namespace of its own (tests/support/netns_run; the discovery only lists the
# cases and needs none, so the build never depends on one): a loopback
# brought up and a private, writable /etc/hosts holding "127.0.0.1 localhost"
# and the entries of HOSTS ("127.0.0.1 srv.test" ...). No lookup leaves the
# machine there, a name listed nowhere fails at once, and every port is free.
# A case there starts its peers itself: the shared peers of PEERS are out of
# its reach. LABELS go to every case ("threads": cases that start threads,
# run again under ThreadSanitizer by scripts/test-tsan).
function(pondrel_add_gtest name)
  cmake_parse_arguments(ARG "NETNS" "" "SOURCES;LIBS;PEERS;HOSTS;LABELS" ${ARGN})
  if(ARG_NETNS)
    # Never an empty argument, which the launcher list would drop.
    list(PREPEND ARG_HOSTS "127.0.0.1 localhost")
    list(JOIN ARG_HOSTS "," _hosts)
    pondrel_gtest_executable(${name} "${ARG_SOURCES}" "${ARG_LIBS}"
      "${PROJECT_SOURCE_DIR}/tests/support/netns_run;${_hosts}")
  else()
    pondrel_gtest_executable(${name} "${ARG_SOURCES}" "${ARG_LIBS}")
  endif()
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
    "    LABELS \"${ARG_LABELS}\"\n"
    "    TIMEOUT 120)\n"
    "endif()\n")
  if("threads" IN_LIST ARG_LABELS)
    add_dependencies(pondrel_threads_tests ${name})
    if(ARG_PEERS)
      add_dependencies(pondrel_threads_tests pondrel_peer)
    endif()
  endif()
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_properties}")
endfunction()

# pondrel_add_interop_test(<name> SOURCES ... [LIBS ...] [KAMAILIO] [KAMAILIO_CONFIG name]
#                          [TIMEOUT s])
# A test executable against real peers on loopback: what pondrel_add_gtest
# does, plus the label "interop", the harness's source folder in
# PONDREL_INTEROP_DIR and a time-out for cases that wait in real time. With
# KAMAILIO, one kamailio serves every case of the executable: a CTest
# fixture starts it before the first case and stops it after the last, and
# the cases find it through the state file named in PONDREL_KAMAILIO_STATE.
# KAMAILIO_CONFIG names the configuration template under
# tests/interop/templates (kamailio.cfg without it). SERIAL runs the cases
# one at a time, for cases that sign in with the same accounts.
function(pondrel_add_interop_test name)
  cmake_parse_arguments(ARG "KAMAILIO;SERIAL" "TIMEOUT;KAMAILIO_CONFIG" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  pondrel_gtest_executable(${name} "${ARG_SOURCES}" "${ARG_LIBS}")
  set(_interop "${PROJECT_SOURCE_DIR}/tests/interop")
  set(_env "QT_QPA_PLATFORM=offscreen;${PONDREL_SANITIZER_ENV};PONDREL_INTEROP_DIR=${_interop}")
  set(_fixture "")
  if(ARG_KAMAILIO)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    set(_state "${CMAKE_CURRENT_BINARY_DIR}/${name}_kamailio.json")
    set(_config "")
    if(ARG_KAMAILIO_CONFIG)
      set(_config --config "${ARG_KAMAILIO_CONFIG}")
    endif()
    add_test(NAME ${name}_kamailio_up
      COMMAND Python3::Interpreter "${_interop}/peers/kamailio.py" up --state "${_state}"
              ${_config})
    add_test(NAME ${name}_kamailio_down
      COMMAND Python3::Interpreter "${_interop}/peers/kamailio.py" down --state "${_state}")
    set_tests_properties(${name}_kamailio_up PROPERTIES
      FIXTURES_SETUP ${name}_kamailio LABELS interop TIMEOUT 60)
    set_tests_properties(${name}_kamailio_down PROPERTIES
      FIXTURES_CLEANUP ${name}_kamailio LABELS interop TIMEOUT 60)
    string(APPEND _env ";PONDREL_KAMAILIO_STATE=${_state}")
    set(_fixture "    FIXTURES_REQUIRED ${name}_kamailio\n")
  endif()
  if(ARG_SERIAL)
    string(APPEND _fixture "    RESOURCE_LOCK ${name}_accounts\n")
  endif()
  set(_properties "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
  file(WRITE "${_properties}"
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES\n"
    "    ENVIRONMENT \"${_env}\"\n"
    "    LABELS interop\n"
    "${_fixture}"
    "    TIMEOUT ${ARG_TIMEOUT})\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_properties}")
endfunction()
