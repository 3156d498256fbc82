#pragma once

#include <string>

#include "ovra/string/bytes.h"

namespace Corlen {
namespace ServiceSupport {

// What a user's presence says in this service.
enum class Availability { Unknown, Offline, Available, Away, Busy, DoNotDisturb };

// The PIDF document of an availability and back: one tuple open or closed,
// one person with its activity (away, busy) and, for do not disturb, busy
// with that note, since the document has no activity of its own for it.
class PresenceDocument {
public:
    static Ovra::Bytes write(const std::string& addressOfRecord, Availability availability);
    // An empty document (the presentity has nothing published) reads as
    // offline; one that does not parse as Unknown.
    static Availability read(const Ovra::Bytes& document);
};

}  // namespace ServiceSupport
}  // namespace Corlen
