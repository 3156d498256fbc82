# -DSANITIZE=address,undefined instruments every target of the tree.
if(SANITIZE)
  set(_san "-fsanitize=${SANITIZE}" -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  if(SANITIZE MATCHES "undefined" AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # gcc's check of a loaded enumeration accepts every value of its
    # underlying type; clang's only the enumerators' bit range, which cases
    # that hand an unknown value to a default branch leave on purpose. The
    # same check under both compilers.
    list(APPEND _san -fno-sanitize=enum)
  endif()
  add_compile_options(${_san})
  add_link_options("-fsanitize=${SANITIZE}")
endif()

# Third-party suppressions live in one file beside this module. The leak
# checker's reading of threads' dynamic TLS blocks through __tls_get_addr
# crashes at exit on some layouts of the loaded libraries (a garbage block
# range); without it those blocks are simply not scanned as roots.
set(PONDREL_SANITIZER_ENV
  "ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0"
  "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/sanitizer-suppressions.txt:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

# ThreadSanitizer (a build of its own, scripts/test-tsan): its suppressions
# name Qt's own functions only, and the first report ends the case. Qt's
# own event dispatcher replaces GLib's there: GLib's wake-ups of Qt's threads
# write to descriptors that Qt hands between threads behind its own locks.
# GLib's slice allocator hands blocks between GStreamer's threads through
# per-thread magazines under GLib's futex locks, which the sanitizer cannot
# see; with plain malloc every block's hand-over is one it can. A longer
# history keeps the earlier access's stack, which the suppressions match.
# Qt's X11 windows paint through plain image requests: with MIT-SHM, libxcb's
# reader thread (Qt's X event queue) receives the segment's descriptor and
# Qt maps it on the GUI thread, both inside Qt and libxcb, whose frames carry
# no names a suppression could match without also matching ours.
if(SANITIZE MATCHES "thread")
  list(APPEND PONDREL_SANITIZER_ENV
    "TSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/tsan-suppressions.txt:halt_on_error=1:second_deadlock_stack=1:history_size=4"
    "QT_NO_GLIB=1"
    "QT_XCB_NO_MITSHM=1"
    "G_SLICE=always-malloc")
endif()
