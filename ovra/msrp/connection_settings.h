#pragma once

#include <cstdint>

namespace Ovra {
namespace Msrp {

// The MSRP layer's one settings value, copied whole from the stack into its
// connections and processors, and from the messenger into chats and file
// transfers.
struct ConnectionSettings {
    // Which address the chat and file-transfer parts connect to.
    enum Policy : int32_t {
        UseMsrpPath = 0,  // "use_msrp_path": host and port of the peer's path
        UseSdpC = 1,      // "use_sdp_c": the SDP connection line and media port
        UseP2p = 2        // "use_p2p": the peer's "x-our-path" attribute
    };

    // Bytes of content per chunk that the processor aims at.
    int64_t defaultChunkSize = 2048;
    // Largest chunk; 0 means no maximum.
    int64_t maxChunkSize = 0;
    // Our limit for chat messages, advertised as "max-size"; 0 means none.
    int64_t maxMessageSize = 0;
    // The limit the peer advertised as "max-size".
    int64_t peerMaxMessageSize = 0;
    // Sessions are matched by the session-id part of their paths.
    bool matchBySessionId = true;
    // One-to-one chat messages go in CPIM too, not only group chat ones.
    bool cpimForAllChats = false;
    int32_t connectionPolicy = UseSdpC;
};

}  // namespace Msrp
}  // namespace Ovra
