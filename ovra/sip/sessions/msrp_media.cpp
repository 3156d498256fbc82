#include "ovra/sip/sessions/msrp_media.h"

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "ovra/msrp/connection_settings.h"
#include "ovra/msrp/identifiers.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/msrp/msrp_uri.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/stack.h"

OVRA_LOG_SOURCE("ovra/sip/sessions/msrp_media")

namespace Ovra {
namespace Sip {
namespace Dialogs {
namespace MsrpMedia {

using Core::Refcounting::SmartPtr;
using Sdp::Types::Attribute;
using Sdp::Types::Media;

namespace {

bool hasAttribute(const Media& section, const char* name) {
    for (const Attribute& attribute : section.Attributes())
        if (attribute.Field() == name) return true;
    return false;
}

bool isKind(const Media& section, bool fileTransfer) {
    return section.Type() == "message" && hasAttribute(section, "file-selector") == fileTransfer;
}

// An IPv6 host of an MSRP URI stands in brackets; the address wants it bare.
Bytes bareHost(const Bytes& host) {
    if (host.Length() >= 2 && host[0] == '[' && host[host.Length() - 1] == ']')
        return host.subString(1, static_cast<int>(host.Length()) - 2);
    return host;
}

}  // namespace

SmartPtr<Ovra::Msrp::SessionPtr> createSession(const SmartPtr<Ovra::Msrp::StackPtr>& stack,
                                         const SmartPtr<MediaSessionPtr>& mediaSession) {
    SmartPtr<Ovra::Msrp::SessionPtr> session(new Ovra::Msrp::SessionPtr);
    session->Initialize(stack);
    SmartPtr<Ovra::Msrp::UriPtr> path(new Ovra::Msrp::UriPtr);
    path->setScheme("msrp");
    if (!mediaSession.isNull() && !mediaSession->m_Stack.isNull())
        path->setDomain(mediaSession->m_Stack->listeningAddress());
    path->setPort(stack.isNull() ? Ovra::Msrp::StackPtr::kDefaultPort : stack->m_Port);
    path->setId(Ovra::Msrp::generateUriId());
    path->setTransport("tcp");
    session->setFromPath(path);
    return session;
}

Media newSection(const SmartPtr<Ovra::Msrp::StackPtr>& stack) {
    Media section;
    section.setType("message");
    section.setPort(stack.isNull() ? Ovra::Msrp::StackPtr::kDefaultPort : stack->m_Port);
    section.setProtocol("TCP/MSRP");
    section.Formats().Append(Bytes("*"));
    return section;
}

void addPaths(Media& section, const SmartPtr<Ovra::Msrp::SessionPtr>& session, int32_t policy) {
    const Bytes path = session.isNull() || session->m_FromPath.isNull()
                           ? Bytes("")
                           : session->m_FromPath->Render();
    section.Attributes().Append(Attribute("path", path));
    if (policy == Ovra::Msrp::ConnectionSettings::UseP2p)
        section.Attributes().Append(Attribute("x-our-path", path));
}

Media* findSection(const Sdp::MessageSmartPtr& description, bool fileTransfer) {
    if (description.isNull()) return nullptr;
    for (Media& section : description->Medias())
        if (isKind(section, fileTransfer)) return &section;
    return nullptr;
}

const Media* findSection(const Sdp::MessagePtr* description, bool fileTransfer) {
    if (!description) return nullptr;
    for (const Media& section : description->Medias())
        if (isKind(section, fileTransfer)) return &section;
    return nullptr;
}

void placeSection(const Sdp::MessageSmartPtr& description, const Media& section, bool fileTransfer) {
    if (description.isNull()) return;
    if (Media* ours = findSection(description, fileTransfer))
        *ours = section;
    else
        description->Medias().Append(section);
}

PeerSection readPeer(const Sdp::MessagePtr& description, const Media& section,
                     const SmartPtr<Ovra::Msrp::SessionPtr>& session, int32_t policy) {
    PeerSection peer;
    peer.port = section.Port();
    peer.address = section.getConnectionInfo().NetworkAddress();
    if (peer.address.isEmpty()) peer.address = description.getConnectionInfo().NetworkAddress();
    const char* const pathName = policy == Ovra::Msrp::ConnectionSettings::UseP2p ? "x-our-path" : "path";
    for (const Attribute& attribute : section.Attributes()) {
        if (attribute.Field() == "setup") {
            peer.setup = attribute.Value().isNull() ? Bytes("") : attribute.Value();
        } else if (attribute.Field() == pathName) {
            if (!session.isNull()) session->setToPath(Ovra::Msrp::parseUri(attribute.Value()));
        } else if (attribute.Field() == "max-size") {
            peer.maxSize = attribute.Value().isNull() ? Bytes("") : attribute.Value();
        }
    }
    return peer;
}

Net::Address connectAddress(const PeerSection& peer, const SmartPtr<Ovra::Msrp::SessionPtr>& session,
                            int32_t policy) {
    if (policy != Ovra::Msrp::ConnectionSettings::UseSdpC) {
        const SmartPtr<Ovra::Msrp::UriPtr> to = session.isNull() ? SmartPtr<Ovra::Msrp::UriPtr>() : session->m_ToPath;
        if (!to.isNull() && to->port > 0 && to->port <= 0xffff)
            return Net::Address(bareHost(to->domain), static_cast<unsigned short>(to->port));
        OVRA_WARN << "No usable MSRP path of the peer, connecting to its SDP c= and m=";
    }
    return Net::Address(peer.address, peer.port);
}

Role answererRole(const Bytes& setup) {
    if (setup.isNull() || setup == "active") return Role::Wait;
    if (setup == "passive" || setup == "actpass") return Role::Connect;
    return Role::Unknown;
}

Role offererRole(const Bytes& setup) {
    if (setup.isNull() || setup == "active") return Role::Wait;
    if (setup == "passive") return Role::Connect;
    return Role::Unknown;
}

void keepConnection(Media* section, bool outgoing, bool reoffer) {
    if (!section) return;
    const char* const setup = !outgoing ? "passive" : reoffer ? "actpass" : "active";
    bool connection = false;
    for (Attribute& attribute : section->Attributes()) {
        if (attribute.Field() == "setup") attribute.setValue(setup);
        if (attribute.Field() == "connection") connection = true;
    }
    if (!connection) section->Attributes().Append(Attribute("connection", "existing"));
}

void logPolicy(int32_t policy) {
    switch (policy) {
    case Ovra::Msrp::ConnectionSettings::UseMsrpPath:
        OVRA_INFO << "Using msrp paths to determine connection information";
        break;
    case Ovra::Msrp::ConnectionSettings::UseSdpC:
        OVRA_INFO << "Using SDP c= and m= to determine connection information";
        break;
    case Ovra::Msrp::ConnectionSettings::UseP2p:
        OVRA_INFO << "Trying direct P2P MSRP connection";
        break;
    default:
        break;
    }
}

}  // namespace MsrpMedia
}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
