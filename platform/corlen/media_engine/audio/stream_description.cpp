/*
 * Decides whether a running pipeline can carry the next agreement: a difference in codec, events,
 * packet time, remote address, ports or keys needs a new one.
 */
#include "platform/corlen/media_engine/audio/stream_description.h"

namespace Corlen {
namespace MediaEngine {
namespace Audio {

bool StreamDescription::needsNewPipeline(const StreamDescription& other) const {
    return !(codec == other.codec && telephoneEvent == other.telephoneEvent && ptimeMs == other.ptimeMs &&
             remoteAddress == other.remoteAddress && remoteRtpPort == other.remoteRtpPort &&
             remoteRtcpPort == other.remoteRtcpPort && sendKey == other.sendKey && receiveKey == other.receiveKey);
}

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
