// Feeds arbitrary bytes to the monitored lines' dialog-info reader, twice,
// the second as a partial update of the first: each must answer, never
// crash, and the line's dialogs stay bounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/corlen/sip_service/dialog_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;
    const size_t half = size / 2;
    std::vector<Corlen::SipService::LineDialog> known;
    for (const auto& piece : {std::make_pair(data, size), std::make_pair(data + half, size - half)}) {
        Corlen::SipService::DialogInfo info;
        if (!info.read(Ovra::Bytes::Copy(reinterpret_cast<const char*>(piece.first), static_cast<int>(piece.second))))
            continue;
        info.applyTo(known);
        if (known.size() > Corlen::SipService::DialogInfo::kMaxDialogs) std::abort();
        Corlen::SipService::DialogInfo::stateOf(known);
        Corlen::SipService::DialogInfo::ringing(known);
    }
    return 0;
}
