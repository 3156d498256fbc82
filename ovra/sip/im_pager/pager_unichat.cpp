#include "ovra/sip/im_pager/pager_unichat.h"

#include "ovra/core/log.h"
#include "ovra/sip/im_pager/pager_messenger.h"

OVRA_LOG_SOURCE("ovra/sip/im_pager/pager_unichat")

namespace Ovra {
namespace Sip {
namespace Pager {

ChatPtr::ChatPtr(unsigned char validityPeriod) : m_ValidityPeriod(validityPeriod) {}

ChatPtr::~ChatPtr() {
    Close();
}

bool ChatPtr::Initialize(MessengerPtr* messenger, const Container::List<ParticipantRef>& participants,
                         bool isSMS, const Bytes& subject) {
    m_IsSMS = isSMS;
    m_Subject = subject;
    if (!messenger) return false;
    messenger->Reference();
    m_Context = messenger;
    for (const ParticipantRef& participant : participants) m_Participants->addParticipant(participant);
    return true;
}

bool ChatPtr::Open(const Container::List<ParticipantRef>&, const Bytes&, bool, bool) {
    return false;
}

bool ChatPtr::Close() {
    MessengerPtr* context = m_Context;
    if (!context) return true;
    m_Context = nullptr;
    // The registry may hold the last reference to this chat: nothing of it
    // is touched after this call.
    context->UnregisterChat(this);
    if (context->Unreference()) delete context;
    return true;
}

bool ChatPtr::Accept() {
    return false;
}

void ChatPtr::sendTypingNotification(bool) {}

Core::Refcounting::SmartPtr<IM::OutgoingMessagePtr> ChatPtr::createNewOutgoingMessage(bool) {
    return Core::Refcounting::SmartPtr<IM::OutgoingMessagePtr>();
}

}  // namespace Pager
}  // namespace Sip
}  // namespace Ovra
