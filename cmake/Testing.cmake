# pondrel_add_gtest(<name> SOURCES ... [LIBS ...])
# One test executable per area; every case becomes its own CTest test, so each
# runs in a fresh process (log4cxx and the library's globals start clean).
function(pondrel_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE test_support GTest::gtest GTest::gmock GTest::gtest_main ${ARG_LIBS})
  pondrel_warnings(${name})
  # gtest_discover_tests keeps only the first entry of a list-valued
  # property, so the sanitizer options are compiled into each test instead.
  if(SANITIZE)
    target_sources(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support/sanitizer_options.cpp")
    target_compile_definitions(${name} PRIVATE
      PONDREL_LSAN_SUPPRESSIONS="${PROJECT_SOURCE_DIR}/cmake/sanitizer-suppressions.txt")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      TIMEOUT 120)
endfunction()
