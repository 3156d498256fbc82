# pondrel_write_desktop_entry(<template> <output> <program>)
# Writes the desktop entry with the program's path in its Exec= key. A path
# with a blank or a character the key reserves is quoted, so that it stays
# one argument: inside the quotes a backslash, double quote, backquote and
# dollar sign take a backslash, and the key file's own string escape then
# doubles every backslash. A plain path stays unquoted, as the generic
# xdg-open of Debian 12 reads no quotes. A per cent sign is doubled so that
# it is no field code.
function(pondrel_write_desktop_entry template output program)
  set(exec "${program}")
  if(exec MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
    string(REPLACE "\\" "\\\\" exec "${exec}")
    string(REPLACE "\"" "\\\"" exec "${exec}")
    string(REPLACE "`" "\\`" exec "${exec}")
    string(REPLACE "$" "\\$" exec "${exec}")
    string(REPLACE "\\" "\\\\" exec "${exec}")
    set(exec "\"${exec}\"")
  endif()
  string(REPLACE "%" "%%" exec "${exec}")
  set(PONDREL_INSTALLED_PROGRAM "${exec}")
  configure_file("${template}" "${output}" @ONLY)
endfunction()

# As a script: cmake -DTEMPLATE=... -DOUTPUT=... -DPROGRAM=... -P DesktopEntry.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  pondrel_write_desktop_entry("${TEMPLATE}" "${OUTPUT}" "${PROGRAM}")
endif()
