// Feeds arbitrary bytes to the INFO tones' readers (dtmf-relay and plain
// dtmf): each must answer a tone or none, never crash, and a tone the
// dtmf-relay reader reads writes back.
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
    const int plain = DtmfRelay::readPlain(Ovra::Bytes::Copy(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    if (plain < -1 || plain > 15) std::abort();
    return 0;
}
