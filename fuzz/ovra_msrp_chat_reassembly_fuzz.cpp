// A chat message over MSRP rebuilt from chunks of one or two messages that
// the input chooses: their ranges, their order, overlaps and repeats, which
// chunk is the last one, a known total or "*". Each message is checked
// against the bytes of its ranges: it is whole exactly when its last chunk
// came and every byte did, with the content of those bytes; a chunk outside
// a known total refuses it, and nothing changes it once it is whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "fuzz/ovra_event_loop.h"
#include "ovra/msrp/msrp_in.h"
#include "ovra/sip/im_msrp/msrp_incoming_message.h"

namespace {

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;

// What the message should have done, from the same chunks.
struct Model {
    std::string reference;  // byte n of the message is reference[n - 1]
    int64_t total = 0;      // 0: "*"

    // Bytes past the reference, which chunks may claim under "*".
    char byteAt(int64_t n) const {
        return n <= static_cast<int64_t>(reference.size()) ? reference[n - 1] : '#';
    }
    std::set<int64_t> held;
    int64_t lastByte = 0;
    bool lastChunk = false;
    bool refused = false;
    bool whole = false;

    void piece(int64_t first, int64_t length) {
        if (refused || whole) return;
        if (total > 0 && first + length - 1 > total) {
            refused = true;
            return;
        }
        for (int64_t n = first; n < first + length; ++n) held.insert(n);
        lastByte = first + length - 1;
        check();
    }
    void end() {
        if (refused || whole) return;
        lastChunk = true;
        if (total == 0) total = lastByte;
        check();
    }
    void check() {
        if (!lastChunk || static_cast<int64_t>(held.size()) != total) return;
        for (int64_t n = 1; n <= total; ++n)
            if (!held.count(n)) return;
        whole = true;
    }
};

struct Message {
    Model model;
    SmartPtr<Ovra::Msrp::Incoming::MessagePtr> msrp = new Ovra::Msrp::Incoming::MessagePtr;
    SmartPtr<Ovra::Sip::Msrp::IncomingMessagePtr> chat = new Ovra::Sip::Msrp::IncomingMessagePtr;
};

std::string referenceOf(size_t length, char seed) {
    std::string text(length, '\0');
    for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(seed + i * 7);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return FuzzSupport::startOvraLoop(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    Message messages[2];
    for (int i = 0; i < 2; ++i) {
        const uint8_t head = data[i];
        Model& model = messages[i].model;
        model.reference = referenceOf(1 + head % 48, static_cast<char>('A' + 32 * i));
        // The high bit: a size announced by the first chunk.
        if (head & 0x80) model.total = static_cast<int64_t>(model.reference.size());
        messages[i].msrp->setTotalSize(model.total);
        if (!messages[i].chat->Initialize(messages[i].msrp)) std::abort();
    }
    // Each chunk: message and last-chunk flag, first byte, length.
    for (size_t at = 2; at + 3 <= size; at += 3) {
        Message& m = messages[data[at] & 1];
        const bool last = data[at] & 2;
        const int64_t reach = static_cast<int64_t>(m.model.reference.size()) + 4;
        const int64_t first = 1 + data[at + 1] % reach;
        const int64_t length = data[at + 2] % (reach + 1);
        std::string piece;
        for (int64_t n = first; n < first + length; ++n) piece += m.model.byteAt(n);
        if (length > 0) {
            m.msrp->sigDataReceived(first, Bytes::Copy(piece.data(), static_cast<int>(piece.size())),
                                    Ovra::Events::CallDirect);
            m.model.piece(first, length);
        }
        if (last) {
            m.msrp->sigSuccess(Ovra::Msrp::MessageBasePtr::MessageRef(m.msrp.Raw()),
                               Ovra::Events::CallDirect);
            m.model.end();
        }
    }
    for (Message& m : messages) {
        const Bytes& content = m.chat->getContent();
        const std::string got = content.isEmpty() ? "" : std::string(content.Ptr(), content.Length());
        std::string expected;
        if (m.model.whole)
            for (int64_t n = 1; n <= m.model.total; ++n) expected += m.model.byteAt(n);
        if (got != expected) std::abort();
        if (m.model.refused != (m.msrp->m_ResponseCode != 200)) std::abort();
    }
    FuzzSupport::drainOvraLoop();
    return 0;
}
