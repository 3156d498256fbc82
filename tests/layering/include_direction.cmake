# cmake -DCOMPILER=c++ -DINCLUDES=dir|dir... -DCOMPILES=header|... -DREFUSED=header|...
#       -DWORK=folder -P include_direction.cmake
# Compiles a probe including each header with the include path given: each
# of COMPILES must compile, each of REFUSED must fail for want of the header.
cmake_policy(VERSION 3.25)
foreach(_list INCLUDES COMPILES REFUSED)
  string(REPLACE "|" ";" ${_list} "${${_list}}")
endforeach()
set(_flags "")
foreach(_dir IN LISTS INCLUDES)
  list(APPEND _flags "-I${_dir}")
endforeach()
file(MAKE_DIRECTORY "${WORK}")

set(_faults "")
foreach(_header IN LISTS COMPILES REFUSED)
  # The probe lies outside the tree, so only the include path can find it.
  file(WRITE "${WORK}/probe.cpp" "#include \"${_header}\"\n")
  execute_process(COMMAND "${COMPILER}" -std=c++17 -fPIC -fsyntax-only ${_flags} probe.cpp
    WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE _result ERROR_VARIABLE _errors OUTPUT_QUIET)
  if(_header IN_LIST COMPILES)
    if(NOT _result EQUAL 0)
      string(APPEND _faults "${_header} should compile:\n${_errors}\n")
    endif()
  else()
    string(FIND "${_errors}" "${_header}" _named)
    if(_result EQUAL 0)
      string(APPEND _faults "${_header} should not be found, yet it compiled\n")
    elseif(_named EQUAL -1 OR NOT _errors MATCHES "No such file|not found")
      string(APPEND _faults "${_header} should fail for want of the header:\n${_errors}\n")
    else()
      message(STATUS "refused as it should be: ${_header}")
    endif()
  endif()
endforeach()
if(_faults)
  message(FATAL_ERROR "${_faults}")
endif()
