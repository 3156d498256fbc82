#pragma once

#include "ovra/core/assert.h"

// Checks the result of a Qt connection; a failure is logged as
// "___connect<n>_check___ failed" and start-up goes on.
#define PONDREL_CONNECT_CHECK(n, connection)                                 \
    do {                                                                     \
        const bool ___connect##n##_check___ = static_cast<bool>(connection); \
        OVRA_CHECK(___connect##n##_check___);                                \
    } while (false)
