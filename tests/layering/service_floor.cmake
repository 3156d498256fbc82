# cmake -DROOT=tree -DFOLDERS=folder|... -DALLOWED=prefix|... -P service_floor.cmake
# Reads every source of the folders (relative to ROOT): each quoted include
# must name a header of its own folder or start with one of the allowed
# prefixes. A protocol service so stands on the libraries and the ground
# floor only, never on a face folder of the core or on the program; a face
# folder (actions/) so stays below the face folders that drive it.
cmake_policy(VERSION 3.25)
foreach(_list FOLDERS ALLOWED)
  string(REPLACE "|" ";" ${_list} "${${_list}}")
endforeach()

set(_faults "")
foreach(_folder IN LISTS FOLDERS)
  file(GLOB_RECURSE _sources RELATIVE "${ROOT}" "${ROOT}/${_folder}/*.h" "${ROOT}/${_folder}/*.cpp")
  if(NOT _sources)
    string(APPEND _faults "${_folder}: no sources found\n")
  endif()
  foreach(_source IN LISTS _sources)
    file(STRINGS "${ROOT}/${_source}" _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(_line IN LISTS _includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" _header "${_line}")
      set(_fine FALSE)
      foreach(_prefix IN LISTS ALLOWED ITEMS "${_folder}/")
        string(FIND "${_header}" "${_prefix}" _at)
        if(_at EQUAL 0)
          set(_fine TRUE)
          break()
        endif()
      endforeach()
      if(NOT _fine)
        string(APPEND _faults "${_source} includes ${_header}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(_faults)
  message(FATAL_ERROR "Includes above the floor:\n${_faults}")
endif()
message(STATUS "on their floor: ${FOLDERS}")
