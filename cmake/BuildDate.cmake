# The build's date for the About window. __DATE__ would do, but ccache's
# time_macros sloppiness (which the precompiled headers need) hands back
# objects made on an earlier day; a header whose text holds the date is
# hashed like any other, so its users are rebuilt when the day changes.
#
# Included: pondrel_build_date(<target>) gives the target the header
# "build_date.h" defining PONDREL_BUILD_DATE in __DATE__'s form
# ("Jan  1 2027"), rewritten by every build only when the day changed.
# Run with -P and -DOUT=<header>: writes it.

if(CMAKE_SCRIPT_MODE_FILE)
  string(TIMESTAMP _month "%b")
  string(TIMESTAMP _day "%d")
  string(TIMESTAMP _year "%Y")
  math(EXPR _day "${_day}")
  if(_day LESS 10)
    set(_day " ${_day}")
  endif()
  set(_text "#pragma once\n#define PONDREL_BUILD_DATE \"${_month} ${_day} ${_year}\"\n")
  file(CONFIGURE OUTPUT "${OUT}" CONTENT "${_text}" @ONLY)
  return()
endif()

set(_build_date_script "${CMAKE_CURRENT_LIST_FILE}")

function(pondrel_build_date target)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/build_date")
  set(header "${dir}/build_date.h")
  # Written now as well, so that a first build finds it whatever its order.
  execute_process(COMMAND "${CMAKE_COMMAND}" -DOUT=${header} -P "${_build_date_script}")
  add_custom_target(${target}_build_date
    COMMAND "${CMAKE_COMMAND}" -DOUT=${header} -P "${_build_date_script}"
    BYPRODUCTS "${header}"
    COMMENT "" VERBATIM)
  add_dependencies(${target} ${target}_build_date)
  target_include_directories(${target} PUBLIC "${dir}")
endfunction()
