# The libraries' files spend most of their compile time parsing the same Qt
# and standard headers again; each library parses them once into a
# precompiled header. Only headers of Qt and the standard library go in, so
# editing our own headers never rebuilds it. Turn PONDREL_PCH off to check
# that every file includes what it uses.
option(PONDREL_PCH "Precompile the shared headers of the large libraries and the tests" ON)

# clang stamps a precompiled header with the times of the files it read, the
# header CMake writes into the build tree among them: a header ccache kept
# from an earlier build of the folder would then be refused.
if(PONDREL_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

set(PONDREL_PCH_STANDARD
  <algorithm> <cstdint> <cstring> <functional> <list> <map> <memory> <mutex>
  <set> <string> <unordered_map> <utility> <vector>)
set(PONDREL_PCH_BASE ${PONDREL_PCH_STANDARD}
  <QByteArray> <QDateTime> <QDebug> <QHash> <QList> <QMap> <QMetaObject>
  <QMetaType> <QObject> <QPointer> <QSet> <QSharedPointer> <QString>
  <QStringList> <QTimer> <QUrl> <QVariant> <QVector>)

# pondrel_precompile_headers(<target> [header ...]): the base set and the
# target's own extra headers.
function(pondrel_precompile_headers target)
  if(PONDREL_PCH)
    target_precompile_headers(${target} PRIVATE ${PONDREL_PCH_BASE} ${ARGN})
  endif()
endfunction()

# Every test executable's files parse the test framework's headers again,
# and most Qt Core's too. They share a precompiled header, made once by a
# small executable of its own: a precompiled header serves only files
# compiled with its flags, and an executable's are those of the test
# executables. Folders whose tests all use Qt set PONDREL_TEST_PCH_QT and
# share the one with Qt Core's headers; the others (test files without Qt
# name their own things "signals" or "emit") the one without.
function(pondrel_test_precompiled_headers_hosts)
  if(NOT PONDREL_PCH)
    return()
  endif()
  set(_main "${PROJECT_SOURCE_DIR}/tests/support/pch_host_main.cpp")
  add_executable(pondrel_test_pch_host "${_main}")
  add_executable(pondrel_test_qt_pch_host "${_main}")
  foreach(_host pondrel_test_pch_host pondrel_test_qt_pch_host)
    target_link_libraries(${_host} PRIVATE GTest::gtest GTest::gmock Qt5::Core)
    pondrel_test_compile_flags(${_host})
  endforeach()
  target_precompile_headers(pondrel_test_pch_host PRIVATE ${PONDREL_PCH_STANDARD}
    <gmock/gmock.h> <gtest/gtest.h>)
  target_precompile_headers(pondrel_test_qt_pch_host PRIVATE ${PONDREL_PCH_BASE}
    <QCoreApplication> <gmock/gmock.h> <gtest/gtest.h>)
endfunction()

# The logging library's flags (_REENTRANT among them) reach most test
# executables through our libraries, and GStreamer's -pthread some; every
# one, and the hosts, gets them, so that one header serves them all (clang
# refuses a header made without -pthread where a file has it).
function(pondrel_test_compile_flags target)
  target_compile_options(${target} PRIVATE
    $<TARGET_PROPERTY:PkgConfig::LOG4CXX,INTERFACE_COMPILE_OPTIONS> -pthread)
endfunction()

function(pondrel_use_test_precompiled_headers target)
  if(NOT TARGET pondrel_test_pch_host)
    return()
  endif()
  pondrel_test_compile_flags(${target})
  if(PONDREL_TEST_PCH_QT)
    target_precompile_headers(${target} REUSE_FROM pondrel_test_qt_pch_host)
  else()
    target_precompile_headers(${target} REUSE_FROM pondrel_test_pch_host)
  endif()
endfunction()
