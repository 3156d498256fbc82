// The message-summary grammar on arbitrary bytes: every input is a NOTIFY
// body. Whatever the result, only known classes are stored, and a body that
// parses parses again to the same result.
#include <cstddef>
#include <cstdint>

#include "ovra/sip/services/mwi/mwi_parser.h"

using Ovra::Sip::Service::MwiParser;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Ovra::Bytes body = Ovra::Bytes::Copy(reinterpret_cast<const char*>(data), static_cast<int>(size));
    MwiParser first;
    const bool ok = first.Parse(body);
    for (auto it = first.messages.begin(); it != first.messages.end(); ++it) {
        if (it.key() < Ovra::Sip::Service::VoiceMessages ||
            it.key() > Ovra::Sip::Service::TextMessages)
            __builtin_trap();
    }
    MwiParser second;
    if (second.Parse(body) != ok || second.messagesWaiting != first.messagesWaiting ||
        second.messages.Count() != first.messages.Count())
        __builtin_trap();
    return 0;
}
