# -DSANITIZE=address,undefined instruments every target of the tree.
if(SANITIZE)
  set(_san "-fsanitize=${SANITIZE}" -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${_san})
  add_link_options("-fsanitize=${SANITIZE}")
endif()

# Third-party suppressions live in sanitizer-suppressions.txt beside this
# module; tests/support/sanitizer_options.cpp gives every test its options.
