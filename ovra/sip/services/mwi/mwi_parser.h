#pragma once

#include "ovra/container/map.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {
namespace Service {

// The message classes a summary stores ("None" lines are read, never stored).
enum MwiMessageType {
    VoiceMessages = 0,
    VideoMessages = 1,
    FaxMessages = 2,
    PagerMessages = 3,
    MultimediaMessages = 4,
    TextMessages = 5
};

struct MwiMessagesInfo {
    int newMessages = 0;
    int oldMessages = 0;
    int newUrgentMessages = 0;
    int oldUrgentMessages = 0;
};

// Reads one application/simple-message-summary body (RFC 3842) in a single
// pass. One parser serves one body: its members are only ever added to.
class MwiParser {
public:
    // False at the first refused byte, keeping what was stored before it;
    // the end of the body is never an error.
    bool Parse(const Bytes& body);

    Container::Map<MwiMessageType, MwiMessagesInfo> messages;
    bool messagesWaiting = false;
};

}  // namespace Service
}  // namespace Sip
}  // namespace Ovra
