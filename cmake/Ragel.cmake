# ovra_ragel(<out-var> <grammar.rl> [FLAGS ...])
# Generates a C++ state machine from a Ragel grammar at build time; the output
# lands in the binary tree and is never checked in. The generated file gets the
# relaxed warning set, since Ragel's output trips -Wextra.
find_program(RAGEL_EXECUTABLE ragel)

function(ovra_ragel out_var grammar)
  cmake_parse_arguments(ARG "" "" "FLAGS" ${ARGN})
  if(NOT RAGEL_EXECUTABLE)
    message(FATAL_ERROR "ragel not found: run scripts/install-deps")
  endif()
  get_filename_component(_abs "${grammar}" ABSOLUTE)
  get_filename_component(_name "${grammar}" NAME_WE)
  file(RELATIVE_PATH _rel "${CMAKE_SOURCE_DIR}" "${_abs}")
  get_filename_component(_reldir "${_rel}" DIRECTORY)
  set(_out "${CMAKE_BINARY_DIR}/generated/${_reldir}/${_name}.cpp")
  if(NOT ARG_FLAGS)
    set(ARG_FLAGS -G2)
  endif()
  add_custom_command(
    OUTPUT "${_out}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/generated/${_reldir}"
    COMMAND ${RAGEL_EXECUTABLE} ${ARG_FLAGS} -o "${_out}" "${_abs}"
    DEPENDS "${_abs}"
    COMMENT "Ragel ${_rel}"
    VERBATIM)
  pondrel_relax_generated("${_out}")
  set(${out_var} "${_out}" PARENT_SCOPE)
endfunction()
