#include "ovra/sip/im_msrp/msrp_chat.h"

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "ovra/is_composing/iscomposing.h"
#include "ovra/msrp/identifiers.h"
#include "ovra/msrp/msrp_in.h"
#include "ovra/msrp/msrp_stack.h"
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

void ChatPtr::sendTypingNotification(bool) {}

bool ChatPtr::isTypingActive() const { return false; }

void ChatPtr::sendDispositionNotification(const Bytes&, const Date&, IMDN::ImdnType, bool) {}

ChatPtr::SmartPtr<IM::OutgoingMessagePtr> ChatPtr::createNewOutgoingMessage(bool) {
    return SmartPtr<IM::OutgoingMessagePtr>();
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
    for (const ParticipantRef& participant : m_Participants->m_List) {
        participant->setIsComposing(SmartPtr<IsComposing::InfoPtr>());
        m_Participants->contactModified(participant);
    }
    // A request (a BYE) has status 0 like no message at all.
    const int status = message.isNull() ? 0 : message->StatusCode();
    sigClosed(ChatRef(this), status, Events::CallQueued);
    setState(ChatState::Closing);
}

void ChatPtr::cbIncomingMessage(PartRef, SmartPtr<Ovra::Msrp::Incoming::MessagePtr>) {}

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
