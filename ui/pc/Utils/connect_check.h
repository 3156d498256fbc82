#pragma once

#include "ovra/core/assert.h"

// Checks the result of a Qt connection; a failure is logged as
// "___connect<n>_check___ failed" and start-up goes on.
#define PONDREL_CONNECT_CHECK(n, connection)                                 \
    do {                                                                     \
        const bool ___connect##n##_check___ = static_cast<bool>(connection); \
        OVRA_CHECK(___connect##n##_check___);                                \
    } while (false)

namespace Utils {
// Whether a unique connection of that number ever succeeded in the process.
template <int N>
bool& uniqueConnectionSucceeded() {
    static bool succeeded = false;
    return succeeded;
}
}  // namespace Utils

// Checks a connection made with Qt::UniqueConnection on every use: once it
// exists, making it again fails by design, so only a connection number that
// has never succeeded in the process is logged, as
// "___uniq_conn<n>_chk___ failed".
#define PONDREL_UNIQUE_CONNECT_CHECK(n, connection)                               \
    do {                                                                          \
        bool& ___uniq_conn##n##_chk___ = ::Utils::uniqueConnectionSucceeded<n>(); \
        if (static_cast<bool>(connection)) ___uniq_conn##n##_chk___ = true;       \
        OVRA_CHECK(___uniq_conn##n##_chk___);                                     \
    } while (false)
