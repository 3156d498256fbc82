#pragma once

// ThreadSanitizer builds only: the sanitizer runtime's dynamic annotations,
// shared by the test support's glue.

#include "tests/support/tsan_build.h"

#ifdef PONDREL_TSAN

extern "C" void AnnotateIgnoreWritesBegin(const char* file, int line);
extern "C" void AnnotateIgnoreWritesEnd(const char* file, int line);
extern "C" void AnnotateIgnoreSyncBegin(const char* file, int line);
extern "C" void AnnotateIgnoreSyncEnd(const char* file, int line);

namespace TestSupport {

// Leaves the calling thread's accesses inside the call out of the checks
// (its synchronisation still counts): for calls that run only a library's
// own code, whose hand-overs the sanitizer cannot see.
template <typename Call>
auto withoutAccessChecks(Call call) {
    AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
    const auto result = call();
    AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
    return result;
}

}  // namespace TestSupport

#endif
