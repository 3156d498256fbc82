// Feeds arbitrary bytes to the monitored lines' registration reader: it
// answers, never crashes, and says nothing of a document it refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/corlen/sip_service/registration_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;
    Corlen::SipService::RegistrationInfo info;
    const bool read =
        info.read(Ovra::Bytes::Copy(reinterpret_cast<const char*>(data), static_cast<int>(size)), "sip:bob@example.test");
    if (!read && info.registered()) std::abort();
    return 0;
}
