#pragma once

#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PONDREL_HEAP_FROM_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PONDREL_HEAP_FROM_ASAN 1
#endif

#ifdef PONDREL_HEAP_FROM_ASAN
// The sanitizer's allocator statistics (GCC ships no header for them).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace TestSupport {

// The bytes the process has allocated and not freed: what a reader keeps is
// seen from outside as the heap it leaves in use between two calls.
inline size_t heapInUse() {
#ifdef PONDREL_HEAP_FROM_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

}  // namespace TestSupport
