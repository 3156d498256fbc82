#include "ovra/sip/im_msrp/msrp_chat.h"

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "ovra/imdn/imdn.h"
#include "ovra/is_composing/iscomposing.h"
#include "ovra/mime/message.h"
#include "ovra/msrp/identifiers.h"
#include "ovra/msrp/msrp_in.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/sip/identity.h"
#include "ovra/sip/im_msrp/msrp_incoming_cpim_message.h"
#include "ovra/sip/im_msrp/msrp_outgoing_message.h"
#include "ovra/sip/im_msrp/msrp_messenger.h"
#include "ovra/sip/managed_nict.h"
#include "ovra/sip/resource_list.h"
#include "ovra/sip/sessions/chat/ss_chat.h"
#include "ovra/sip/sessions/manager/ss_session_manager.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriheader.h"
#include "ovra/sip/uriparser.h"
#include "ovra/sip/utils/sip_refer.h"

OVRA_LOG_SOURCE("ovra/sip/im_msrp/msrp_chat")

namespace Ovra {
namespace Sip {
namespace Msrp {

namespace {

using Core::Refcounting::SmartPtr;

const char* nameOf(IM::ChatPtr::ChatState state) {
    return IM::ChatPtr::StateName(static_cast<int>(state));
}

bool sameUri(const SmartPtr<UriPtr>& a, const SmartPtr<UriPtr>& b) { return !(a < b) && !(b < a); }

// Appends uri unless an equal one is listed already.
void addTarget(Container::List<SmartPtr<UriPtr>>& targets, const SmartPtr<UriPtr>& uri) {
    for (const SmartPtr<UriPtr>& listed : targets)
        if (sameUri(listed, uri)) return;
    targets.Append(uri);
}

const Bytes kCpimType("Message/CPIM");
const Bytes kIsComposingType("application/im-iscomposing+xml");
const Bytes kImdnType("message/imdn+xml");
const Bytes kNotification("notification");
// What the SIP parser takes of a body at most: a chat message is held as
// whole as a SIP body is.
constexpr int64_t kDefaultSizeLimit = 16 * 1024 * 1024;

// Our typing indication is sent again at this share of its refresh.
constexpr unsigned char kRefreshPercent = 80;

template <class T>
bool operator==(const SmartPtr<T>& a, const SmartPtr<T>& b) {
    return a.Raw() == b.Raw();
}

}  // namespace

ChatPtr::ChatPtr() : m_Context(nullptr) {}

ChatPtr::~ChatPtr() {
    m_Chat = PartRef();
    m_Session = SessionRef();
    if (m_Context && m_Context->Unreference()) delete m_Context;
}

bool ChatPtr::Initialize(MessengerPtr* messenger, const Container::List<ParticipantRef>& participants,
                         const IdentityList& assertedIdentities) {
    if (!messenger) return false;
    if (m_Context != messenger) {
        messenger->Reference();
        if (m_Context && m_Context->Unreference()) delete m_Context;
        m_Context = messenger;
    }
    m_Settings = m_Context->m_ChatSettings;
    for (const ParticipantRef& participant : participants)
        if (!m_Participants->Contains(participant)) m_Participants->addParticipant(participant);
    m_AssertedIdentities = assertedIdentities;
    return true;
}

bool ChatPtr::setPending(const SessionRef& session, const PartRef& part) {
    m_Session = session;
    m_Chat = part;
    if (!m_Chat.isNull()) {
        m_Chat->setConnectionSettings(m_Settings);
        if (m_Chat->isGroupChat()) {
            ParticipantRef initiator(new IM::ParticipantPtr);
            initiator->m_Uri = m_Chat->getGroupChatInitiator();
            if (!m_Participants->Contains(initiator)) m_Participants->addParticipant(initiator);
        }
    }
    setState(ChatState::Evaluating);
    return connectPart();
}

void ChatPtr::setCpimMsg(const CPIM::Message& message) { m_CpimMsg = message; }

bool ChatPtr::Rejoin(const UriRef& groupChatId) {
    StackPtr* stack = m_Context ? m_Context->Sipstack().Raw() : nullptr;
    Dialogs::ManagerPtr* manager = stack ? stack->getDialogManager() : nullptr;
    if (!manager) return true;
    m_Session = manager->getCreateSession(groupChatId);
    if (m_Session.isNull()) return true;
    m_Session->setType(Dialogs::MediaType::GroupChat);
    m_Chat = m_Session->getChat();
    if (m_Chat.isNull()) m_Chat = m_Session->createChat();
    preparePart(m_Context->m_ChatSettings);
    m_Chat->setGroupChat(true);
    m_Chat->setGroupChatId(groupChatId);
    connectPart();
    return true;
}

bool ChatPtr::Open(const Container::List<ParticipantRef>& participants, const Bytes& subject,
                   bool forceGroupChat, bool cpimInInvite) {
    OVRA_ASSERT(m_Context, "BUG");
    if (!m_Context) return false;
    OVRA_ASSERT(!m_Context->Sipstack().isNull(), "BUG");
    OVRA_ASSERT(!m_Context->Msrpstack().isNull(), "BUG");
    if (m_Context->Sipstack().isNull() || m_Context->Msrpstack().isNull()) return false;
    if (m_State != ChatState::Closed) return false;
    Dialogs::ManagerPtr* manager = m_Context->Sipstack()->getDialogManager();
    if (!manager) return false;

    // A group chat that has ended is reopened, whatever the arguments say.
    if (!m_Chat.isNull() && m_Chat->isGroupChat()) {
        const UriRef groupChatId = m_Chat->getGroupChatId();
        if (groupChatId.isNull()) return false;
        m_Session = manager->getCreateSession(groupChatId);
        if (m_Session.isNull()) {
            m_Chat = PartRef();
            return false;
        }
        m_Session->setType(Dialogs::MediaType::GroupChat);
        m_Chat = m_Session->createChat();
        preparePart(m_Context->m_ChatSettings);
        connectPart();
        return startPart();
    }

    if (participants.isEmpty()) {
        OVRA_ERROR << "No participants";
        return false;
    }
    for (const ParticipantRef& participant : participants)
        if (!m_Participants->Contains(participant)) m_Participants->addParticipant(participant);

    if (participants.Count() > 1 || forceGroupChat) {
        const UriRef service = parseUri(m_Context->Sipstack()->m_ServerSettings.getGroupChatServiceUri());
        if (service.isNull()) {
            OVRA_ERROR << "Invalid Group chat service uri";
            return false;
        }
        m_Session = manager->getCreateSession(service);
        if (m_Session.isNull()) return false;
        m_Session->setType(Dialogs::MediaType::GroupChat);
        Container::List<UriRef> uris;
        for (const ParticipantRef& participant : participants) uris.Append(participant->m_Uri);
        m_Session->setConferenceResourceList(generateConferenceResourceListXml(uris, Bytes()));
    } else {
        m_Session = manager->getCreateSession(participants[0]->m_Uri);
        if (m_Session.isNull()) return false;
        m_Session->setType(Dialogs::MediaType::OneToOneChat);
    }

    m_Chat = m_Session->createChat();
    preparePart(m_Settings);
    m_Session->setSubject(subject);
    m_InviteId = Ovra::Msrp::generateMessageId();
    m_Session->m_SendCpim = cpimInInvite;
    connectPart();
    return startPart();
}

bool ChatPtr::Close() {
    if (!underWay()) return false;
    // Closed drops our own reference, which may be the last.
    const SmartPtr<ChatPtr> hold(this);
    setState(ChatState::Closing);
    m_OurIsComposing = SmartPtr<IsComposing::InfoPtr>();
    if (!m_Chat.isNull()) m_Chat->Close();
    return true;
}

bool ChatPtr::Accept() {
    if (m_State != ChatState::Evaluating) return false;
    setState(ChatState::Answering);
    if (!m_Chat.isNull()) m_Chat->Accept();
    return true;
}

bool ChatPtr::Reject() { return decline(&Dialogs::ChatPtr::Reject); }

bool ChatPtr::Ignore() { return decline(&Dialogs::ChatPtr::Ignore); }

bool ChatPtr::decline(bool (Dialogs::ChatPtr::*answer)()) {
    if (m_State != ChatState::Evaluating) return false;
    // Closed drops our own reference, which may be the last.
    const SmartPtr<ChatPtr> hold(this);
    setState(ChatState::Closing);
    if (!m_Chat.isNull()) (m_Chat.Raw()->*answer)();
    return true;
}

bool ChatPtr::setMaximumIncomingMessageSize(uint64_t size) {
    if (m_State != ChatState::Closed) return false;
    m_Settings.maxMessageSize = static_cast<int64_t>(size);
    return true;
}

uint64_t ChatPtr::getMaximumOutgoingMessageSize() const {
    if (m_State != ChatState::Open || m_Chat.isNull()) return 0;
    return static_cast<uint64_t>(m_Chat->m_Settings.peerMaxMessageSize);
}

void ChatPtr::sendTypingNotification(bool active) {
    if (!typingUsed()) return;
    // Active goes out once until it runs out; idle goes out every time.
    if (!m_OurIsComposing.isNull() && active == m_OurIsComposing->isActive()) return;
    const Bytes document = IsComposing::GenerateXML(Bytes::Use("text/plain"), active);
    const SmartPtr<IM::OutgoingMessagePtr> message = createNewOutgoingMessage(false);
    if (message.isNull()) return;
    const UriRef to = recipient();
    if (to.isNull()) return;
    const UriRef us = ourUri();
    message->setContentType(kIsComposingType);
    message->setBody(document);
    message->setFrom(us);
    message->setTo(to);
    if (active) {
        IsComposing::Parser parser;
        if (parser.parseDocument(document, us) && !parser.Result.isNull()) {
            m_OurIsComposing = parser.Result;
            m_OurIsComposing->setTimeout(
                calculatePercentage(kRefreshPercent, m_OurIsComposing->Refresh(), -1));
            Events::Connect(m_OurIsComposing->TimeoutSignal, this, &ChatPtr::cbUpdateOurIsComposing);
        }
    }
    message->Send();
}

void ChatPtr::cbUpdateOurIsComposing(SmartPtr<IsComposing::InfoPtr> i) {
    OVRA_ASSERT(i == m_OurIsComposing, "Invalid iscomposing info!");
    sendTypingNotification(true);
}

bool ChatPtr::isTypingActive() const {
    return !m_OurIsComposing.isNull() && m_OurIsComposing->isActive();
}

void ChatPtr::sendDispositionNotification(const Bytes& messageId, const Date& dateTime,
                                          IMDN::ImdnType type, bool overChat) {
    const Bytes document = IMDN::GenerateXML(messageId, ourUri(), dateTime, type);
    if (!overChat) {
        sendNotificationRequest(messageId, dateTime, document);
        return;
    }
    const SmartPtr<IM::OutgoingMessagePtr> message = createNewOutgoingMessage(false);
    if (message.isNull()) return;
    const UriRef to = recipient();
    if (to.isNull()) return;
    message->setContentType(kImdnType);
    message->setBody(document);
    message->setFrom(ourUri());
    message->setTo(to);
    message->Send();
}

void ChatPtr::sendNotificationRequest(const Bytes& messageId, const Date& dateTime,
                                      const Bytes& document) {
    if (!m_Context || m_Context->Sipstack().isNull()) return;
    const SmartPtr<StackPtr>& stack = m_Context->Sipstack();
    m_Transaction = new ManagedNICTPtr;
    const SmartPtr<RequestPtr> request = m_Transaction->Initialize(stack, Bytes::Use("MESSAGE"));
    if (request.isNull()) return;

    UriRef target;
    if (isGroupChat()) {
        target = getGroupChatId();
    } else if (m_Participants->m_List.Count() == 1) {
        for (const SmartPtr<UriHeaderPtr>& identity : m_AssertedIdentities)
            if (!identity.isNull() && !identity->getUri().isNull()) {
                target = identity->getUri();
                break;
            }
        if (target.isNull()) target = m_Participants->m_List[0]->m_Uri;
    }
    if (target.isNull()) {
        OVRA_ERROR << "CHAT: No participants!!";
        return;
    }
    // The request keeps the URI objects it is given: the chat's stay as
    // they are.
    target = target->Clone();
    const UriRef us = ourUri();
    request->setRequestUri(target);
    request->setTo(SmartPtr<UriHeaderPtr>(new UriHeaderPtr(target)));
    SmartPtr<UriHeaderPtr> from(new UriHeaderPtr(us));
    from->generateTag();
    request->setFrom(from);
    request->generateCallId();
    request->generateCSeq();

    Mime::Body entity;
    entity.getHeaders().Append(mimeHeader("Content-Type", kImdnType));
    entity.getHeaders().Append(mimeHeader("Content-Disposition", kNotification));
    entity.setBody(document);
    // The acknowledged message's id, not one of its own.
    request->setBody(cpimText(entity, us, target, dateTime, messageId, Container::List<Bytes>()));
    request->getContentType().setValue(kCpimType);
    m_Transaction->Start();
}

ChatPtr::SmartPtr<IM::OutgoingMessagePtr> ChatPtr::createNewOutgoingMessage(bool) {
    if (m_Chat.isNull()) return SmartPtr<IM::OutgoingMessagePtr>();
    SmartPtr<OutgoingMessagePtr> message(new OutgoingMessagePtr);
    if (!message->Initialize(m_Chat->m_MsrpSession, m_Settings.cpimForAllChats || m_Chat->isGroupChat()))
        return SmartPtr<IM::OutgoingMessagePtr>();
    // A message we send ends our typing indication.
    m_OurIsComposing = SmartPtr<IsComposing::InfoPtr>();
    return message;
}

Bytes ChatPtr::getSubject() const { return m_Session.isNull() ? Bytes() : m_Session->getSubject(); }

bool ChatPtr::isGroupChat() const { return !m_Chat.isNull() && m_Chat->isGroupChat(); }

IM::ChatPtr::UriRef ChatPtr::getGroupChatId() const {
    return m_Chat.isNull() ? UriRef() : m_Chat->getGroupChatId();
}

bool ChatPtr::addParticipants(const SmartPtr<IM::ParticipantsPtr>& toAdd) {
    if (m_Chat.isNull() || toAdd.isNull()) return false;
    Container::List<UriRef> targets;
    for (unsigned int i = 0; i < toAdd->m_List.Count(); ++i) {
        const ParticipantRef participant = toAdd->getParticipant(i);
        if (participant.isNull()) continue;
        const ParticipantRef listed = m_Participants->getParticipant(participant->m_Uri);
        if (listed.isNull()) {
            m_Participants->addParticipant(participant);
        } else if (listed->m_Status == 3) {
            continue;  // already in the chat
        }
        addTarget(targets, participant->m_Uri);
    }
    return referTargets(targets, "INVITE");
}

bool ChatPtr::removeParticipants(const SmartPtr<IM::ParticipantsPtr>& toRemove) {
    if (m_Chat.isNull() || toRemove.isNull()) return false;
    Container::List<UriRef> targets;
    for (unsigned int i = 0; i < toRemove->m_List.Count(); ++i) {
        const ParticipantRef participant = toRemove->getParticipant(i);
        if (participant.isNull()) continue;
        const ParticipantRef listed = m_Participants->getParticipant(participant->m_Uri);
        if (listed.isNull() || listed->m_Status == 0 || listed->m_Status == 4) continue;
        addTarget(targets, participant->m_Uri);
    }
    return referTargets(targets, "BYE");
}

bool ChatPtr::referTargets(const Container::List<UriRef>& targets, const char* method) {
    if (!m_Context || m_Context->Sipstack().isNull()) return false;
    const SmartPtr<StackPtr>& stack = m_Context->Sipstack();
    SmartPtr<Utils::ReferPtr> refer(new Utils::ReferPtr);
    refer->Initialize(stack);
    refer->setReferTo(targets);
    refer->setReferSub(false);
    refer->setMethod(Bytes(method));
    const Bytes tag = stack->m_ServerSettings.getFeatureTag(FeatureTagChat);
    if (!tag.isEmpty()) {
        refer->addAcceptContactParameter(tag);
        refer->addContactParameter(tag);
    }
    const UriRef groupChatId = getGroupChatId();
    // The REFER refuses an empty target list itself; without a group chat
    // there is nobody to send it to.
    if (groupChatId.isNull() && !targets.isEmpty()) return false;
    return refer->Start(groupChatId);
}

void ChatPtr::cbProgress(PartRef, Dialogs::ChatState) {
    if (m_State != ChatState::Answering && m_State != ChatState::Opening) {
        OVRA_INFO << "Ignoring cbProgress in state " << nameOf(m_State);
        return;
    }
    sigProgress(ChatRef(this), Events::CallQueued);
    setState(ChatState::Negotiating);
}

void ChatPtr::cbOpened(PartRef) {
    if (m_State != ChatState::Answering && m_State != ChatState::Opening &&
        m_State != ChatState::Negotiating) {
        OVRA_INFO << "Ignoring cbOpened in state " << nameOf(m_State);
        return;
    }
    sigOpened(ChatRef(this), Events::CallQueued);
    setState(ChatState::Open);
}

void ChatPtr::cbClosed(PartRef, SmartPtr<Sip::MessagePtr> message) {
    if (!underWay()) {
        OVRA_INFO << "Ignoring cbClosed in state " << nameOf(m_State);
        return;
    }
    const SmartPtr<ChatPtr> hold(this);
    m_OurIsComposing = SmartPtr<IsComposing::InfoPtr>();
    m_PendingIsComposing = Container::Map<Bytes, SmartPtr<IM::IncomingMessagePtr>>();
    m_PendingNotifications.Clear();
    for (const ParticipantRef& participant : m_Participants->m_List) {
        participant->setIsComposing(SmartPtr<IsComposing::InfoPtr>());
        m_Participants->contactModified(participant);
    }
    // A request (a BYE) has status 0 like no message at all.
    const int status = message.isNull() ? 0 : message->StatusCode();
    sigClosed(ChatRef(this), status, Events::CallQueued);
    setState(ChatState::Closing);
}

void ChatPtr::cbIncomingMessage(PartRef, SmartPtr<Ovra::Msrp::Incoming::MessagePtr> mes) {
    OVRA_ASSERT(!mes.isNull(), "BUG");
    if (mes.isNull()) return;
    const int64_t limit = incomingLimit();
    // Held whole until complete: one announced larger than we take is
    // stopped before anybody hears of it.
    if (mes->getTotalSize() > limit) {
        OVRA_INFO << "Message of " << mes->getTotalSize() << " bytes passes the limit of " << limit
                  << ", refused";
        mes->reject(413);
        return;
    }
    if (mes->m_ContentType.caseInsensitiveAsciiCompare(kCpimType)) {
        SmartPtr<IncomingCpimMessagePtr> cpim(new IncomingCpimMessagePtr);
        cpim->m_SizeLimit = limit;
        if (!cpim->Initialize(mes)) OVRA_ERROR << "Message initialization failed";
        Events::Connect(cpim->sigCpimMessageComplete, this, &ChatPtr::cbCpimMessageComplete);
        return;
    }
    SmartPtr<IncomingMessagePtr> message(new IncomingMessagePtr);
    message->m_SizeLimit = limit;
    if (!message->Initialize(mes)) OVRA_ERROR << "Message initialization failed";
    if (mes->m_ContentType.caseInsensitiveAsciiCompare(kIsComposingType)) {
        handleIsComposing(message);
        return;
    }
    // A chat that does not wrap in CPIM sends its notifications plain: they
    // are notifications, not text for the user.
    if (mes->m_ContentType.caseInsensitiveAsciiCompare(kImdnType)) {
        m_PendingNotifications.Append(SmartPtr<IM::IncomingMessagePtr>(message.Raw()));
        Events::Connect(message->sigCompleted, this, &ChatPtr::cbPlainNotification);
        Events::Connect(message->sigFailed, this, &ChatPtr::cbPlainNotification);
        return;
    }
    const ParticipantRef participant = participantOf(message->getSender(), true);
    if (participant.isNull()) return;
    const UriRef& uri = participant->m_Uri;
    m_PendingIsComposing.Set(uri.isNull() ? Bytes() : uri->toString(false),
                             SmartPtr<IM::IncomingMessagePtr>());
    participant->setIsComposing(SmartPtr<IsComposing::InfoPtr>());
    m_Participants->contactModified(participant);
    sigIsComposing(ChatRef(this), uri, false, Events::CallQueued);
    message->m_Sender = uri;
    // Its content is still on its way: sigCompleted or sigFailed follows.
    sigIncomingMessage(ChatRef(this), uri, SmartPtr<IM::IncomingMessagePtr>(message.Raw()),
                       Events::CallQueued);
}

void ChatPtr::cbCpimMessageComplete(SmartPtr<IM::IncomingMessagePtr> message) {
    if (message.isNull()) return;
    IncomingCpimMessagePtr* cpim = static_cast<IncomingCpimMessagePtr*>(message.Raw());
    // The peer of a one-to-one chat speaks for itself only, whoever its
    // envelope names; a focus relays the members of a group chat.
    if (!isGroupChat() && m_Participants->m_List.Count() == 1)
        cpim->m_Sender = m_Participants->m_List[0]->m_Uri;
    const ParticipantRef participant = participantOf(cpim->m_Sender, false);
    if (!participant.isNull()) {
        const UriRef& uri = participant->m_Uri;
        m_PendingIsComposing.Set(uri.isNull() ? Bytes() : uri->toString(false),
                                 SmartPtr<IM::IncomingMessagePtr>());
        participant->setIsComposing(SmartPtr<IsComposing::InfoPtr>());
        m_Participants->contactModified(participant);
    }
    const Bytes type = message->getContentType();
    if (type.caseInsensitiveAsciiCompare(kIsComposingType)) {
        handleIsComposing(message);
        return;
    }
    if (message->getContentDisposition() == kNotification ||
        type.caseInsensitiveAsciiCompare(kImdnType)) {
        handleDispositionNotification(message);
        return;
    }
    // At once, so that the application can connect to the message first.
    sigIncomingMessage(ChatRef(this), message->getSender(), message, Events::CallDirect);
    message->sigCompleted(message, Events::CallQueued);
}

void ChatPtr::handleIsComposing(SmartPtr<IM::IncomingMessagePtr> message) {
    if (message.isNull() || !typingUsed()) return;
    const ParticipantRef participant = participantOf(message->getSender(), true);
    if (participant.isNull()) return;
    const UriRef& uri = participant->m_Uri;
    const Bytes key = uri.isNull() ? Bytes() : uri->toString(false);
    if (message->getContent().isNull()) {
        // Handled again once its body is in.
        m_PendingIsComposing.Set(key, message);
        Events::Connect(message->sigCompleted, this, &ChatPtr::handleIsComposing);
        return;
    }
    m_PendingIsComposing.Set(key, SmartPtr<IM::IncomingMessagePtr>());
    IsComposing::Parser parser;
    if (!parser.parseDocument(message->getContent(), uri) || parser.Result.isNull()) return;
    participant->setIsComposing(parser.Result);
    m_Participants->contactModified(participant);
    sigIsComposing(ChatRef(this), uri, parser.Result->isActive(), Events::CallQueued);
}

void ChatPtr::cbPlainNotification(SmartPtr<IM::IncomingMessagePtr> message) {
    m_PendingNotifications.Remove(message);
    handleDispositionNotification(message);
}

void ChatPtr::handleDispositionNotification(SmartPtr<IM::IncomingMessagePtr> message) {
    if (message.isNull()) return;
    IMDN::Parser parser;
    if (!parser.parseDocument(message->getContent()) || parser.Result.isNull()) return;
    sigDispositionNotification(parser.Result, Events::CallQueued);
}

IM::ChatPtr::ParticipantRef ChatPtr::participantOf(const UriRef& sender, bool fallback) const {
    const ParticipantRef listed = m_Participants->getParticipant(sender);
    if (!listed.isNull() || !fallback) return listed;
    if (!isGroupChat() && m_Participants->m_List.Count() == 1) return m_Participants->m_List[0];
    return ParticipantRef();
}

IM::ChatPtr::UriRef ChatPtr::recipient() const {
    UriRef to;
    if (isGroupChat())
        to = getGroupChatId();
    else if (m_Participants->m_List.Count() == 1)
        to = m_Participants->m_List[0]->m_Uri;
    if (to.isNull()) OVRA_ERROR << "No participants!!";
    return to;
}

IM::ChatPtr::UriRef ChatPtr::ourUri() const {
    if (!m_Context || m_Context->Sipstack().isNull()) return UriRef();
    return m_Context->Sipstack()->getIdentity().getUsefulUri();
}

int64_t ChatPtr::incomingLimit() const {
    const int64_t announced = m_Chat.isNull() ? 0 : m_Chat->m_Settings.maxMessageSize;
    return announced > 0 ? announced : kDefaultSizeLimit;
}

bool ChatPtr::typingUsed() const {
    return m_Context && !m_Context->Sipstack().isNull() &&
           m_Context->Sipstack()->m_ServerSettings.useIsComposing(isGroupChat());
}

bool ChatPtr::underWay() const {
    return m_State >= ChatState::Evaluating && m_State <= ChatState::Open;
}

void ChatPtr::setState(ChatState st) {
    OVRA_INFO << "MSRP Chat: state from " << nameOf(m_State) << " to " << nameOf(st);
    const SmartPtr<ChatPtr> hold(this);
    OVRA_ASSERT(m_State != st, "Invalid transition");
    const ChatState old = m_State;
    m_State = st;
    if (old == ChatState::Closed) {
        Reference();
    } else if (st == ChatState::Closed) {
        // hold keeps the count above zero.
        Unreference();
    } else if (st == ChatState::Closing) {
        setState(ChatState::Closed);
    }
}

bool ChatPtr::connectPart() {
    if (m_Chat.isNull()) return false;
    bool connected = Events::Connect(m_Chat->sigIncomingMessage, this, &ChatPtr::cbIncomingMessage);
    connected = Events::Connect(m_Chat->sigProgress, this, &ChatPtr::cbProgress);
    connected = Events::Connect(m_Chat->sigOpened, this, &ChatPtr::cbOpened);
    connected = Events::Connect(m_Chat->sigClosed, this, &ChatPtr::cbClosed);
    return connected;
}

void ChatPtr::preparePart(const Ovra::Msrp::ConnectionSettings& settings) {
    m_Chat->setMsrpStack(m_Context->Msrpstack());
    m_Chat->setConnectionSettings(settings);
    if (m_Session->getType() == Dialogs::MediaType::GroupChat) m_Chat->setGroupChat(true);
}

bool ChatPtr::startPart() {
    if (m_Chat->Start()) {
        setState(ChatState::Opening);
        return true;
    }
    m_Chat = PartRef();
    m_Session = SessionRef();
    return false;
}

}  // namespace Msrp
}  // namespace Sip
}  // namespace Ovra
