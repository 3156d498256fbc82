# Installs the build into PREFIX afresh, stripped: the sanitizer build's
# libraries carry debug information many times their code, and the cases
# need one copy of the program, not one each.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" --strip
                RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  file(REMOVE_RECURSE "${PREFIX}")
  message(FATAL_ERROR "installing into ${PREFIX} failed: ${_result}")
endif()
