// Feeds arbitrary bodies to the readers of the content server's answers to
// an agenda addition: each answers 0 with a positive resource id or a
// failure code, never crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "meshtide/bvsession/AgendaUpload.h"

namespace {

void Check(const TAgendaReply& reply) {
    if (reply.status == 0 && reply.resourceID <= 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), int(size));
    Check(TAgendaReply::ReadUpload(body));
    Check(TAgendaReply::ReadCreation(body));
    return 0;
}
