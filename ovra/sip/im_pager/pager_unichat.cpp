#include "ovra/sip/im_pager/pager_unichat.h"

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "ovra/cpim/cpim.h"
#include "ovra/is_composing/iscomposing.h"
#include "ovra/mime/message.h"
#include "ovra/sip/identity.h"
#include "ovra/sip/im_pager/pager_messenger.h"
#include "ovra/sip/im_pager/pager_outgoing.h"
#include "ovra/sip/managed_nict.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriparser.h"
#include "ovra/sms/sms.h"
#include "ovra/string/encodings/encodings.h"
#include "ovra/string/mstring.h"

OVRA_LOG_SOURCE("ovra/sip/im_pager/pager_unichat")

namespace Ovra {
namespace Sip {
namespace Pager {

using Core::Refcounting::SmartPtr;

namespace {

const Bytes kIsComposingType("application/im-iscomposing+xml");
const Bytes kImdnType("message/imdn+xml");

bool international(const Bytes& number) {
    return number.startsWith("+") || number.startsWith("00");
}

// The digits of a number in their order: "+44 20 79" gives 442079.
Bytes digitsOf(const Bytes& number) {
    Bytes digits("");
    for (unsigned int i = 0; i < number.Length(); ++i) {
        const char c = number.Ptr()[i];
        if (c >= '0' && c <= '9') digits << c;
    }
    return digits;
}

// "*" with one value-less parameter.
ParamHeader acceptContact(const Bytes& tag) {
    ParamHeader value;
    value.setValue(Bytes("*"));
    value.Params().Set(tag);
    return value;
}

void emitOutcome(OutgoingMessagePtr* message, bool success) {
    const SmartPtr<IM::OutgoingMessagePtr> ref(message);
    if (success)
        message->sigSuccess(ref, Events::CallQueued);
    else
        message->sigFailed(ref, Events::CallQueued);
}

}  // namespace

ChatPtr::ChatPtr(unsigned char validityPeriod) : m_ValidityPeriod(validityPeriod) {}

ChatPtr::~ChatPtr() {
    leaveMessenger();
    // Messages that a closed chat kept may outlive it.
    for (const SmartPtr<OutgoingMessagePtr>& message : m_Queue) message->m_ChatContext = nullptr;
    for (const SmartPtr<OutgoingMessagePtr>& message : m_PendingSmsAcks) message->m_ChatContext = nullptr;
    m_Queue.Clear();
    m_PendingSmsAcks.Clear();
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

bool ChatPtr::Open(const Container::List<ParticipantRef>& participants, const Bytes&, bool,
                   bool useCpim) {
    OVRA_ASSERT(m_Context, "chat not bound to a messenger");
    if (!m_Context) return false;
    OVRA_ASSERT(!m_Context->Sipstack().isNull(), "messenger without stack");
    m_Open = true;
    m_UseCpim = useCpim;
    for (const ParticipantRef& participant : participants) m_Participants->addParticipant(participant);
    sigOpened(ChatRef(this), Events::CallQueued);
    m_Context->RegisterChat(this);
    return true;
}

bool ChatPtr::Close() {
    if (!m_Context) return true;
    // The registry or the waiting messages may hold the last references.
    Reference();
    releaseWaitingMessagesHolds();
    leaveMessenger();
    if (Unreference()) delete this;
    return true;
}

void ChatPtr::leaveMessenger() {
    MessengerPtr* context = m_Context;
    if (!context) return;
    m_Context = nullptr;
    context->UnregisterChat(this);
    if (context->Unreference()) delete context;
}

// Waiting messages hold the chat while it holds them: a closed chat keeps
// them but lets go of their holds, so its last holder frees both.
void ChatPtr::releaseWaitingMessagesHolds() {
    for (const Container::List<SmartPtr<OutgoingMessagePtr>>* list : {&m_Queue, &m_PendingSmsAcks}) {
        for (const SmartPtr<OutgoingMessagePtr>& message : *list) {
            if (m_Messages.Remove(message.Raw()) > 0) Unreference();
        }
    }
}

bool ChatPtr::Accept() {
    m_Open = true;
    return true;
}

SmartPtr<IM::OutgoingMessagePtr> ChatPtr::createNewOutgoingMessage(bool sms) {
    SmartPtr<OutgoingMessagePtr> message(new OutgoingMessagePtr(sms));
    if (!message->Initialize(this)) return SmartPtr<IM::OutgoingMessagePtr>();
    return message;
}

void ChatPtr::RegisterMessage(IM::MessagePtr* message) {
    if (!message || m_Messages.Contains(message)) return;
    m_Messages.Append(message);
    Reference();
}

void ChatPtr::UnregisterMessage(IM::MessagePtr* message) {
    if (!message || m_Messages.Remove(message) == 0) return;
    if (Unreference()) delete this;
}

bool ChatPtr::sendMessage(OutgoingMessagePtr* p) {
    OVRA_ASSERT(p, "no message");
    // A closed chat would keep the message for ever and never send it.
    if (!p || !m_Context) return false;
    if (m_Participants->m_List.Count() == 0) return false;
    p->m_Pending = true;
    const bool idle = m_Queue.isEmpty();
    m_Queue.Append(SmartPtr<OutgoingMessagePtr>(p));
    if (idle) startHead();
    return true;
}

void ChatPtr::fail(OutgoingMessagePtr* message) {
    emitOutcome(message, false);
    completeHead();
}

void ChatPtr::startHead() {
    if (!m_Context) return;
    OVRA_ASSERT(!m_Queue.isEmpty(), "m_Queue");
    if (m_Queue.isEmpty()) return;
    OVRA_ASSERT(!m_Context->Sipstack().isNull(), "messenger without stack");
    const SmartPtr<StackPtr> stack = m_Context->Sipstack();
    OutgoingMessagePtr* head = m_Queue[0].Raw();
    if (stack.isNull()) {
        fail(head);
        return;
    }
    const ServerSettings& settings = stack->m_ServerSettings;
    const Identity& identity = stack->getIdentity();
    const bool tessal = head->m_IsSMS && settings.useTessalSMS();
    const bool sms3gpp = head->m_IsSMS && !tessal;

    SmartPtr<ManagedNICTPtr> transaction(new ManagedNICTPtr);
    SmartPtr<RequestPtr> request = transaction->Initialize(stack, Bytes("MESSAGE"));
    if (request.isNull()) {
        fail(head);
        return;
    }
    SmartPtr<UriPtr> destination = sms3gpp ? parseUri(settings.getSMSCenterUri()) : head->m_Recipient;
    if (destination.isNull()) {
        OVRA_ERROR << "No SMS center uri specified!";
        fail(head);
        return;
    }
    SmartPtr<UriHeaderPtr> from(new UriHeaderPtr(identity.getUsefulUri()));
    request->setRequestUri(destination);
    request->setTo(SmartPtr<UriHeaderPtr>(new UriHeaderPtr(destination)));
    request->generateCallId();
    request->generateCSeq();
    head->m_CallId = request->getCallId();

    Bytes contentType = head->m_ContentType.isEmpty() ? Bytes("text/plain") : head->m_ContentType;
    if (tessal) {
        SmartPtr<UriPtr> gateway(new UriPtr);
        gateway->setPrefix(Bytes("sip"));
        gateway->setUsername(destination->Username());
        gateway->setDomain(settings.getTessalSMSDomain());
        request->setRequestUri(gateway);
        request->setTo(SmartPtr<UriHeaderPtr>(new UriHeaderPtr(gateway)));
        from = SmartPtr<UriHeaderPtr>(new UriHeaderPtr(identity.getAssocSip()));
        Bytes body = head->m_Body;
        if (settings.useTessalSMS7bitGsm()) {
            const String text =
                Strings::Encodings::parseFromUtf8(head->m_Body, Strings::Encodings::FailOnInvalid);
            body = text.isEmpty() ? Bytes("")
                                  : Strings::Encodings::fromUnicode(text, Strings::Encodings::Gsm7Bit,
                                                                    Strings::Encodings::SkipInvalid);
        }
        request->setBody(body);
        request->getContentType().setValue(Bytes("text/plain; charset=UTF-8"));
        request->addCustomHeader(Bytes("Accept"), Bytes("text/plain"));
        request->addCustomHeader(Bytes("X-Tessal-Content"), Bytes("sms/text"));
        request->addCustomHeader(Bytes("X-Tessal-DeliveryReport"),
                                 Bytes(head->m_DeliveryReport ? "true" : "false"));
    } else if (sms3gpp) {
        const ParticipantRef peer = m_Participants->getParticipant(0u);
        const Bytes number = peer.isNull() || peer->m_Uri.isNull() ? Bytes("") : peer->m_Uri->Username();
        const Bytes& smsc = settings.getSMSCenterNumber();
        const bool numberNational = !international(number);
        const bool smscNational = !international(smsc);
        OVRA_INFO << "username:" << number << "  (national:" << static_cast<int>(numberNational) << ")";
        OVRA_INFO << "smsc:" << smsc << "  (national:" << static_cast<int>(smscNational) << ")";
        ++m_SmsReference;
        // Both references are one octet on the wire; the counters go on.
        const Bytes frame = SMS::text2sms(smsc, smscNational, digitsOf(number), numberNational,
                                          m_ReceivedCount % 256, m_SmsReference % 256, head->m_Body,
                                          m_ValidityPeriod, head->m_DeliveryReport);
        if (frame.isEmpty()) {
            fail(head);
            return;
        }
        request->setBody(frame);
        request->getContentType().setValue(Bytes("application/vnd.3gpp.sms"));
    } else if (m_UseCpim && contentType != kIsComposingType) {
        Mime::Body inner;
        Mime::Header type;
        type.setName(Bytes("Content-Type"));
        type.setValue(contentType);
        inner.getHeaders().Append(type);
        if (contentType == kImdnType) {
            Mime::Header disposition;
            disposition.setName(Bytes("Content-Disposition"));
            disposition.setValue(Bytes("notification"));
            inner.getHeaders().Append(disposition);
        }
        inner.setBody(head->m_Body);
        CPIM::Message envelope;
        envelope.From = identity.getUsefulUri();
        envelope.To = destination;
        envelope.DateTime = head->m_Timestamp;
        envelope.MessageId = head->m_Id;
        envelope.DispositionNotification = head->m_DispositionNotifications;
        Bytes content;
        inner.Render(content);
        envelope.Content = content;
        request->setBody(envelope.toString());
        request->getContentType().setValue(Bytes("message/cpim"));
    } else {
        request->setBody(head->m_Body);
        request->getContentType().setValue(contentType);
    }
    from->generateTag();
    request->setFrom(from);

    if (head->m_IsSMS) {
        const Bytes tag = settings.getFeatureTag(FeatureTagPager);
        if (!tag.isEmpty()) request->getAcceptContact().Append(acceptContact(tag));
        // Only the 3GPP form is acknowledged; a Tessal SMS ends at its 2xx.
        if (sms3gpp) m_PendingSmsAcks.Append(SmartPtr<OutgoingMessagePtr>(head));
    } else {
        request->getAcceptContact().Append(acceptContact(Bytes("+g.oma.sip-im")));
    }

    m_Transaction = transaction;
    Events::Connect(transaction->timeout, this, &ChatPtr::cbTimeout);
    Events::Connect(transaction->failed, this, &ChatPtr::cbError);
    Events::Connect(transaction->finalResponse, this, &ChatPtr::cbFinal);
    // A refused start comes back through failed, on a later turn.
    transaction->Start();
}

void ChatPtr::completeHead() {
    const SmartPtr<ChatPtr> self(this);
    OVRA_ASSERT(!m_Queue.isEmpty(), "m_Queue");
    if (m_Queue.isEmpty()) return;
    const SmartPtr<OutgoingMessagePtr> done = m_Queue[0];
    m_Queue.Remove(done);
    if (!m_PendingSmsAcks.Contains(done)) done->m_Pending = false;
    if (!m_Queue.isEmpty()) startHead();
    // done goes last: it may hold the last reference to this chat.
}

void ChatPtr::cbFinal(SmartPtr<ManagedNICTPtr> transaction, SmartPtr<ResponsePtr> response) {
    if (transaction.Raw() != m_Transaction.Raw() || response.isNull()) return;
    const SmartPtr<ChatPtr> self(this);
    m_Transaction = nullptr;
    if (!m_Context || m_Queue.isEmpty()) return;
    OutgoingMessagePtr* head = m_Queue[0].Raw();
    const Container::List<Bytes> display = response->getCustomHeaderValue(Bytes("x-tessal-displayerror"));
    if (display.isEmpty() || display[0].isEmpty()) {
        head->m_IsDisplayError = -1;
    } else if (display[0] == "false") {
        head->m_IsDisplayError = 0;
    } else {
        head->m_IsDisplayError = 1;
        head->m_StatusLineText = response->ReasonPhrase();
    }
    const int code = response->StatusCode();
    head->m_ErrorCode = code;
    if (code > 299)
        emitOutcome(head, false);
    else if (!m_PendingSmsAcks.Contains(m_Queue[0]))
        emitOutcome(head, true);
    completeHead();
}

void ChatPtr::cbTimeout(SmartPtr<ManagedNICTPtr> transaction) { cbError(transaction); }

void ChatPtr::cbError(SmartPtr<ManagedNICTPtr> transaction) {
    if (transaction.Raw() != m_Transaction.Raw()) return;
    const SmartPtr<ChatPtr> self(this);
    m_Transaction = nullptr;
    if (!m_Context || m_Queue.isEmpty()) return;
    OutgoingMessagePtr* head = m_Queue[0].Raw();
    // Failed to go out: not waiting for any acknowledgement either.
    m_PendingSmsAcks.Remove(m_Queue[0]);
    fail(head);
}

bool ChatPtr::handleSMSACK(const Bytes& callId, bool acknowledged) {
    for (const SmartPtr<OutgoingMessagePtr>& sms : m_PendingSmsAcks) {
        if (sms->m_CallId != callId) continue;
        const SmartPtr<ChatPtr> self(this);
        const SmartPtr<OutgoingMessagePtr> taken = sms;
        OVRA_INFO << "Received sms/ip";
        emitOutcome(taken.Raw(), acknowledged);
        m_PendingSmsAcks.Remove(taken);
        // Still at the head when the acknowledgement beat the 2xx.
        if (m_Queue.isEmpty() || m_Queue[0].Raw() != taken.Raw()) taken->m_Pending = false;
        return true;
    }
    return false;
}

SmartPtr<OutgoingMessagePtr> ChatPtr::messageToPeer() {
    const ParticipantRef peer = m_Participants->getParticipant(0u);
    if (peer.isNull() || peer->m_Uri.isNull()) return SmartPtr<OutgoingMessagePtr>();
    const SmartPtr<IM::OutgoingMessagePtr> made = createNewOutgoingMessage(false);
    if (made.isNull()) return SmartPtr<OutgoingMessagePtr>();
    SmartPtr<OutgoingMessagePtr> message(static_cast<OutgoingMessagePtr*>(made.Raw()));
    message->setTo(peer->m_Uri);
    return message;
}

bool ChatPtr::isTypingActive() const {
    return !m_OurIsComposing.isNull() && m_OurIsComposing->isActive();
}

void ChatPtr::sendTypingNotification(bool active) {
    if (!m_Context || m_Context->Sipstack().isNull()) return;
    const SmartPtr<StackPtr> stack = m_Context->Sipstack();
    if (!stack->m_ServerSettings.useIsComposingPager()) return;
    const bool wasActive = isTypingActive();
    const bool refresh = active && wasActive && m_OurIsComposingDue;
    if (!m_OurIsComposing.isNull() && wasActive == active && !refresh) return;
    SmartPtr<OutgoingMessagePtr> message = messageToPeer();
    if (message.isNull()) return;
    message->setBody(IsComposing::GenerateXML(Bytes("text/plain"), active));
    message->setContentType(kIsComposingType);
    IsComposing::Parser parser;
    if (parser.parseDocument(message->m_Body, stack->getIdentity().getUsefulUri()))
        m_OurIsComposing = parser.Result;
    m_OurIsComposingDue = false;
    if (active && !m_OurIsComposing.isNull()) {
        // Announced again before the peer's refresh time runs out.
        m_OurIsComposing->setTimeout(calculatePercentage(80, m_OurIsComposing->Refresh(), -1));
        Events::Connect(m_OurIsComposing->TimeoutSignal, this, &ChatPtr::cbUpdateOurIsComposing);
    }
    if (active != wasActive || refresh) message->Send();
}

void ChatPtr::cbUpdateOurIsComposing(SmartPtr<IsComposing::InfoPtr> info) {
    if (info.Raw() == m_OurIsComposing.Raw()) m_OurIsComposingDue = true;
}

void ChatPtr::sendDispositionNotification(const Bytes& messageId, const Date& date,
                                          IMDN::ImdnType type, bool) {
    if (!m_Context || m_Context->Sipstack().isNull()) return;
    SmartPtr<OutgoingMessagePtr> message = messageToPeer();
    if (message.isNull()) return;
    message->setContentType(kImdnType);
    message->setBody(
        IMDN::GenerateXML(messageId, m_Context->Sipstack()->getIdentity().getUsefulUri(), date, type));
    message->Send();
}

ChatPtr::ParticipantRef ChatPtr::participantOf(const SmartPtr<IM::IncomingMessagePtr>& message) const {
    if (message.isNull()) return ParticipantRef();
    const ParticipantRef bySender = m_Participants->getParticipant(message->getSender());
    return bySender.isNull() ? m_Participants->getParticipant(0u) : bySender;
}

void ChatPtr::handleIsComposing(SmartPtr<IM::IncomingMessagePtr> message) {
    if (!m_Context || m_Context->Sipstack().isNull()) return;
    if (!m_Context->Sipstack()->m_ServerSettings.useIsComposingPager()) return;
    if (m_Participants->m_List.Count() == 0) return;
    const ParticipantRef participant = participantOf(message);
    if (participant.isNull()) return;
    IsComposing::Parser parser;
    if (!parser.parseDocument(message->getContent(), participant->m_Uri) || parser.Result.isNull()) return;
    participant->setIsComposing(parser.Result);
    m_Participants->contactModified(participant);
    sigIsComposing(ChatRef(this), participant->m_Uri, parser.Result->isActive(), Events::CallQueued);
}

void ChatPtr::stopIsComposing(SmartPtr<IM::IncomingMessagePtr> message) {
    if (!m_Context) return;
    const ParticipantRef participant = participantOf(message);
    if (participant.isNull()) return;
    participant->setIsComposing(SmartPtr<IsComposing::InfoPtr>());
    m_Participants->contactModified(participant);
    sigIsComposing(ChatRef(this), participant->m_Uri, false, Events::CallQueued);
}

}  // namespace Pager
}  // namespace Sip
}  // namespace Ovra
