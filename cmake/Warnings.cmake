# Warning flags for our own code. Generated sources (Ragel machines) get
# pondrel_relax_generated() instead, since their output trips -Wextra.
function(pondrel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

function(pondrel_relax_generated)
  set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS
    "-Wno-unused-variable;-Wno-unused-const-variable;-Wno-implicit-fallthrough;-Wno-unused-but-set-variable;-Wno-sign-compare;-Wno-unused-parameter")
endfunction()
