// The parts of concatenated SMS as a careless or hostile sender gives them:
// senders, references, part counts and numbers the input chooses, repeats
// and any order, with small limits and a short time-out. Whatever comes back
// is one whole message: as many frames as its count, one of each number in
// order, all of one sender and reference; and the limits always hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/ovra_event_loop.h"
#include "ovra/sms/held_parts.h"

namespace {

using Ovra::Bytes;

// A frame names what it is part of: sender, reference, part count, number.
std::string frameOf(int sender, int reference, int parts, int sequence) {
    return std::string{static_cast<char>(sender), static_cast<char>(reference),
                       static_cast<char>(parts), static_cast<char>(sequence)};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return FuzzSupport::startOvraLoop(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Ovra::SMS::HeldParts held;
    Ovra::SMS::PartLimits limits;
    limits.perSender = 6;
    limits.inAll = 10;
    limits.timeoutMs = 1;
    held.setLimits(limits);
    const char* senders[] = {"1234", "5678", "99", ""};
    // Each part: sender and reference, part count, number.
    for (size_t at = 0; at + 3 <= size; at += 3) {
        const int sender = data[at] & 3;
        const int reference = (data[at] >> 2) & 7;
        const int parts = data[at + 1] % 6;
        const int sequence = data[at + 2] % 7;
        // Now and then the time-out runs.
        if (data[at] & 0x80) QCoreApplication::processEvents();
        if (!Ovra::SMS::HeldParts::isPart(parts, sequence)) continue;
        const std::string frame = frameOf(sender, reference, parts, sequence);
        const std::vector<Bytes> whole =
            held.add(Bytes::Copy(senders[sender]), reference, parts, sequence,
                     Bytes::Copy(frame.data(), static_cast<int>(frame.size())));
        if (!whole.empty()) {
            if (whole.size() != static_cast<size_t>(parts)) std::abort();
            for (size_t i = 0; i < whole.size(); ++i)
                if (std::string(whole[i].Ptr(), whole[i].Length()) !=
                    frameOf(sender, reference, parts, static_cast<int>(i + 1)))
                    std::abort();
        }
        if (held.partsHeld() > limits.inAll) std::abort();
        for (const char* s : senders)
            if (held.partsHeldFrom(Bytes::Copy(s)) > limits.perSender) std::abort();
    }
    return 0;
}
