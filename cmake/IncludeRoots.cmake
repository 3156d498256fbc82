# pondrel_include_root(<target> <folder>...)
# The target's own sources see, of this tree, only the top folders named:
# they are the only entries of an include root of the target's own in the
# build tree, and the tree's root is not on its include path. An include of
# anything else ("platform/...", "ui/...") fails to compile. What the
# target's users see is theirs to say (target_include_directories INTERFACE).
function(pondrel_include_root target)
  get_filename_component(_tree "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/.." ABSOLUTE)
  set(_root "${CMAKE_BINARY_DIR}/include_roots/${target}")
  file(MAKE_DIRECTORY "${_root}")
  foreach(_folder IN LISTS ARGN)
    file(CREATE_LINK "${_tree}/${_folder}" "${_root}/${_folder}" SYMBOLIC)
  endforeach()
  target_include_directories(${target} PRIVATE "${_root}")
endfunction()
