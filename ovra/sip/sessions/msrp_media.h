#pragma once

// What the chat and file-transfer media parts share: their MSRP session and
// its path, the m=message section they write and find, the peer's section
// read into a connect address, and the setup roles.

#include <cstdint>

#include "ovra/core/refcount.h"
#include "ovra/net/qt/address.h"
#include "ovra/sdp/sdp_types.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Msrp {
class SessionPtr;
class StackPtr;
}  // namespace Msrp

namespace Sip {
namespace Dialogs {

class MediaSessionPtr;

namespace MsrpMedia {

// A new session on the stack whose From-Path is our URI: the SIP stack's
// listening address, the MSRP stack's port, a fresh id, transport "tcp".
Core::Refcounting::SmartPtr<Ovra::Msrp::SessionPtr> createSession(
    const Core::Refcounting::SmartPtr<Ovra::Msrp::StackPtr>& stack,
    const Core::Refcounting::SmartPtr<MediaSessionPtr>& mediaSession);

// "m=message <port> TCP/MSRP *" without attributes.
Sdp::Types::Media newSection(const Core::Refcounting::SmartPtr<Ovra::Msrp::StackPtr>& stack);

// "path" and, under use_p2p, "x-our-path" with our From-Path.
void addPaths(Sdp::Types::Media& section, const Core::Refcounting::SmartPtr<Ovra::Msrp::SessionPtr>& session,
              int32_t policy);

// The first "message" section with (file transfer) or without (chat) a
// "file-selector" attribute; null when there is none.
Sdp::Types::Media* findSection(const Sdp::MessageSmartPtr& description, bool fileTransfer);
const Sdp::Types::Media* findSection(const Sdp::MessagePtr* description, bool fileTransfer);

// Overwrites our section of that kind in place, else appends it.
void placeSection(const Sdp::MessageSmartPtr& description, const Sdp::Types::Media& section,
                  bool fileTransfer);

// What the peer's section says about the connection.
struct PeerSection {
    Bytes setup;    // null when absent
    Bytes maxSize;  // null when absent
    Bytes address;  // the section's c= address, else the session's
    uint16_t port = 0;
};

// Reads the section's attributes in order (a later one wins) and gives the
// session the peer's path ("x-our-path" under use_p2p) as its To-Path.
PeerSection readPeer(const Sdp::MessagePtr& description, const Sdp::Types::Media& section,
                     const Core::Refcounting::SmartPtr<Ovra::Msrp::SessionPtr>& session, int32_t policy);

// use_sdp_c: the c= address and m= port; otherwise the host and port of the
// To-Path. A To-Path missing or without port falls back to the c= and m=
// values.
Net::Address connectAddress(const PeerSection& peer,
                            const Core::Refcounting::SmartPtr<Ovra::Msrp::SessionPtr>& session,
                            int32_t policy);

enum class Role { Wait, Connect, Unknown };

// Answering an offer: absent or "active" waits, "passive" or "actpass"
// connects.
Role answererRole(const Bytes& setup);
// The answer to our "actpass": absent or "active" waits, "passive"
// connects, anything else is refused.
Role offererRole(const Bytes& setup);

// For a re-offer or re-answer on the kept connection: every "setup" gets
// actpass (outgoing re-offer), active (outgoing re-answer) or passive, and
// "connection:existing" is added unless a "connection" is there.
void keepConnection(Sdp::Types::Media* section, bool outgoing, bool reoffer);

// The log line of the connection policy, written when an offer starts.
void logPolicy(int32_t policy);

}  // namespace MsrpMedia
}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
