// Installs the signal glue as the test program loads, before any fixture
// makes its application or starts a thread. ThreadSanitizer builds link this
// file into every test executable (see cmake/Testing.cmake).

#include "tests/support/queued_signal_sync.h"

extern "C" __attribute__((constructor)) void pondrel_queued_signal_sync_at_load() {
    TestSupport::InstallQueuedSignalSync();
}
