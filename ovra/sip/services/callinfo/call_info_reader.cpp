#include "ovra/sip/services/callinfo/call_info_reader.h"

#include "ovra/core/log.h"

OVRA_LOG_SOURCE("ovra/sip/services/callinfo/callinfo")

namespace Ovra {
namespace Sip {
namespace Service {

namespace {

bool holds(const Bytes& part, const char* text) { return part.Find(text) >= 0; }

// The text up to the first ">" (all of it without one), trimmed; tells
// whether the ">" was there.
Bytes upToClose(const Bytes& text, bool* closed) {
    const int gt = text.Find('>');
    *closed = gt >= 0;
    Bytes piece = *closed ? text.subString(0, gt) : text.subString(0);
    piece.trimWhiteSpace();
    return piece;
}

void readEntry(const Bytes& entry, CallInfoReading& reading) {
    int index = -1;
    Bytes uri("", 0);
    const Container::List<Bytes> parts = entry.split(Bytes(";"));
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        const Bytes& part = *it;
        if (holds(part, "conference-subscription-uri")) {
            const int lt = part.Find('<');
            if (lt < 0) continue;
            bool closed = false;
            uri << upToClose(part.subString(static_cast<unsigned long>(lt) + 1), &closed);
            // A ";" inside the angle brackets split the URI: join it again.
            while (!closed) {
                auto next = it;
                ++next;
                if (next == parts.end()) break;
                it = next;
                uri << ";" << upToClose(*it, &closed);
            }
        } else if (holds(part, "appearance-index")) {
            const int eq = part.Find('=');
            if (eq < 0) continue;
            Bytes value = part.subString(static_cast<unsigned long>(eq) + 1);
            value.trimWhiteSpace();
            if (value != "*") index = static_cast<int>(value.toNumber(0, 0));
        } else if (!reading.busy && holds(part, "appearance-state") &&
                   (holds(part, "progressing") || holds(part, "active") || holds(part, "held"))) {
            reading.busy = true;
            OVRA_INFO << "Busy";
        }
    }
    if (!uri.isEmpty() && index != -1) reading.appearances.Set(index, uri);
}

}  // namespace

CallInfoReading readCallInfo(const Container::List<Bytes>& values) {
    CallInfoReading reading;
    for (const Bytes& value : values) {
        OVRA_DEBUG << value;
        const Container::List<Bytes> entries = value.split(Bytes(","));
        for (const Bytes& entry : entries) readEntry(entry, reading);
    }
    return reading;
}

}  // namespace Service
}  // namespace Sip
}  // namespace Ovra
