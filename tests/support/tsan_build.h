#pragma once

// PONDREL_TSAN is defined in ThreadSanitizer builds (GCC's and clang's).
#if defined(__SANITIZE_THREAD__)
#define PONDREL_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PONDREL_TSAN 1
#endif
#endif
