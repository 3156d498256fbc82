/*
 * Holds one received message and unwraps its CPIM envelope. The content type must be in place
 * before setContent, which chooses by it between storing the body as it is and parsing it.
 * Initialize ties the message to a chat, and the destructor undoes that tie.
 */
#include "ovra/sip/im_pager/pager_incoming.h"

#include "ovra/core/log.h"
#include "ovra/cpim/cpim.h"
#include "ovra/mime/message.h"
#include "ovra/sip/im_pager/pager_unichat.h"

OVRA_LOG_SOURCE("ovra/sip/im_pager/pager_incoming")

namespace Ovra {
namespace Sip {
namespace Pager {

IncomingMessagePtr::IncomingMessagePtr() {
    m_Timestamp.now(true);
    OVRA_INFO << "IncomingMessagePtr()";
}

IncomingMessagePtr::~IncomingMessagePtr() {
    OVRA_INFO << "~IncomingMessagePtr()";
    ChatPtr* chat = m_ChatContext;
    // Cut before the call, so code that runs from UnregisterMessage finds no chat through this
    // message.
    m_ChatContext = nullptr;
    if (chat) chat->UnregisterMessage(this);
}

bool IncomingMessagePtr::Initialize(ChatPtr* chat) {
    m_ChatContext = chat;
    if (chat) chat->RegisterMessage(this);
    return true;
}

void IncomingMessagePtr::setContent(const Bytes& body) {
    const Bytes cpim("message/cpim");
    // The lengths must agree too: "message/cpimx" has 13 characters against 12 and is kept as an
    // ordinary body.
    if (m_ContentType.Length() != cpim.Length() || !m_ContentType.caseInsensitiveAsciiCompare(cpim)) {
        m_Content = body;
        return;
    }
    CPIM::Message envelope;
    envelope.Parse(body);
    m_Id = envelope.MessageId;
    m_Timestamp = envelope.DateTime;
    m_Sender = envelope.From;
    m_DispositionNotifications = envelope.DispositionNotification;
    Mime::Body entity;
    // If the inner part cannot be parsed, the envelope's id, time, sender and notifications stay
    // set, while the type remains the CPIM one and no content is stored.
    if (!entity.Parse(envelope.Content)) return;
    // Without parameters: "text/plain; charset=utf-8" is text/plain.
    Bytes type = entity.getHeader(Bytes::Use("Content-Type")).getValue();
    const int semicolon = type.Find(';');
    if (semicolon >= 0) type = type.subString(0, semicolon);
    m_ContentType = type.trimWhiteSpace();
    m_ContentDisposition = entity.getHeader(Bytes::Use("Content-Disposition")).getValue();
    m_Content = entity.getBody();
}

const Core::Refcounting::SmartPtr<UriPtr>& IncomingMessagePtr::getSender() const {
    if (m_ChatContext) {
        const IM::ParticipantsPtr::ParticipantRef peer = m_ChatContext->m_Participants->getParticipant(0u);
        // The participant lives in the chat's list, which outlives this call.
        if (!peer.isNull()) return peer->m_Uri;
    }
    return m_Sender;
}

}  // namespace Pager
}  // namespace Sip
}  // namespace Ovra
