# pondrel_add_compiled_qml_resources(<out> <qrc>)
# Builds a resource file whose QML and JavaScript files are compiled ahead of
# time by Qt's cache generator: the program loads their compiled units and
# parses none of them at run time. The sources stay in the resources (a file
# read as text or checked for existence is still there); they are built from
# a copy of the resource file in the build tree, whose init function the
# generated loader calls from the original's, so Q_INIT_RESOURCE(<qrc's name>)
# brings in both. <out> receives the sources to compile.
function(pondrel_add_compiled_qml_resources out qrc)
  get_filename_component(_qrc "${qrc}" ABSOLUTE)
  get_filename_component(_dir "${_qrc}" DIRECTORY)
  get_filename_component(_name "${_qrc}" NAME_WE)
  get_target_property(_qmake Qt5::qmake IMPORTED_LOCATION)
  get_filename_component(_qt_bin "${_qmake}" DIRECTORY)
  find_program(PONDREL_QMLCACHEGEN qmlcachegen HINTS "${_qt_bin}" NO_DEFAULT_PATH)
  if(NOT PONDREL_QMLCACHEGEN)
    message(FATAL_ERROR "qmlcachegen not found beside ${_qmake} (Debian: qtdeclarative5-dev-tools)")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_qrc}")

  # The copy names each file by its absolute path under its resource name.
  file(READ "${_qrc}" _text)
  string(REGEX REPLACE "<file>([^<]+)</file>" "<file alias=\"\\1\">${_dir}/\\1</file>" _text "${_text}")
  string(REGEX REPLACE "(<file alias=\"[^\"]+\">)([^/<][^<]*)</file>" "\\1${_dir}/\\2</file>" _text "${_text}")
  set(_copy "${CMAKE_CURRENT_BINARY_DIR}/${_name}_sources.qrc")
  # Written only when changed, so that the resources are not rebuilt.
  file(CONFIGURE OUTPUT "${_copy}" CONTENT "${_text}" @ONLY)

  set(_units "")
  set(_unit_dir "${CMAKE_CURRENT_BINARY_DIR}/${_name}_qmlcache")
  string(REGEX MATCHALL "<file[^>]*>[^<]+\\.m?js</file>|<file[^>]*>[^<]+\\.qml</file>" _entries "${_text}")
  foreach(_entry IN LISTS _entries)
    string(REGEX REPLACE "^<file[^>]*>([^<]+)</file>$" "\\1" _file "${_entry}")
    file(RELATIVE_PATH _relative "${_dir}" "${_file}")
    string(MAKE_C_IDENTIFIER "${_relative}" _unit)
    set(_unit "${_unit_dir}/${_unit}.cpp")
    add_custom_command(OUTPUT "${_unit}"
      COMMAND "${PONDREL_QMLCACHEGEN}" "--resource=${_qrc}" "${_file}" -o "${_unit}"
      DEPENDS "${_file}" "${_qrc}"
      COMMENT "Compiling ${_relative}"
      VERBATIM)
    list(APPEND _units "${_unit}")
  endforeach()

  # The generator writes the loader when the output's name is this one.
  set(_loader "${_unit_dir}/qmlcache_loader.cpp")
  add_custom_command(OUTPUT "${_loader}"
    COMMAND "${PONDREL_QMLCACHEGEN}" "--resource-file-mapping=${_qrc}=${_copy}" "${_qrc}" -o "${_loader}"
    DEPENDS "${_qrc}"
    VERBATIM)
  set_source_files_properties(${_units} "${_loader}" PROPERTIES
    SKIP_AUTOGEN ON SKIP_PRECOMPILE_HEADERS ON)

  qt5_add_resources(_resources "${_copy}")
  set(${out} ${_resources} ${_units} "${_loader}" PARENT_SCOPE)
endfunction()
