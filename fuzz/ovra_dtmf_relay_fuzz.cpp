// Feeds arbitrary bytes to the INFO tones' dtmf-relay reader: it must
// answer a tone or none, never crash, and a tone it reads writes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ovra/sip/call/dtmf_relay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;
    namespace DtmfRelay = Ovra::Sip::Call::DtmfRelay;
    const int tone = DtmfRelay::read(Ovra::Bytes::Copy(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    if (tone < -1 || tone > 15) std::abort();
    if (tone >= 0 && DtmfRelay::read(DtmfRelay::write(tone, 160)) != tone) std::abort();
    return 0;
}
