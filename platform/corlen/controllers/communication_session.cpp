#include "platform/corlen/controllers/communication_session.h"

#include <QAction>

#include "platform/corlen/actions/provider.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/models/comms_session_participants.h"

namespace Corlen {
namespace Controllers {

CommunicationSession::CommunicationSession(QObject* parent)
    : Corlen::Actions::Source(parent), m_Participants(new Models::CommsSessionParticipants(this)) {
    setSourceType(SessionSource);
}

CommunicationSession::~CommunicationSession() { emit aboutToBeDestroyed(); }

void CommunicationSession::changeState(unsigned int state, bool incoming, bool transferred) {
    const unsigned int previous = m_State;
    m_State = state;
    emit sessionStateChanged(this, previous, state, incoming, transferred);
}

bool CommunicationSession::isOnlyAudioCall() const {
    using MediaEngine::CallBasePtr;
    if (!m_Call) return false;
    const CallBasePtr::CallType type = m_Call->getType();
    return type == CallBasePtr::AudioCall || type == CallBasePtr::AudioConference ||
           type == CallBasePtr::TeqaCall || type == CallBasePtr::TeqaConference;
}

Contacts::IContact* CommunicationSession::getContact() const {
    return qobject_cast<Contacts::IContact*>(m_Contact.data());
}

void CommunicationSession::setCall(MediaEngine::CallBasePtr* call) {
    if (call == m_Call) return;
    if (m_Call) disconnect(m_Call, nullptr, this, nullptr);
    m_Call = call;
    if (call) {
        // The windows follow the call through its session: answering,
        // holding or adding video changes what they offer.
        connect(call, &MediaEngine::CallBasePtr::stateChanged, this,
                [this, call] { emit callStateChanged(call, call->getCallState()); });
        connect(call, &MediaEngine::CallBasePtr::videoStateChanged, this,
                [this, call] { emit videoStateChanged(call, call->getVideoState()); });
    }
    emit callChanged();
}

void CommunicationSession::setContact(Contacts::IContact* contact) { setContactObject(contact); }

void CommunicationSession::setContactObject(QObject* contact) {
    if (contact == m_Contact) return;
    m_Contact = contact;
    emit contactChanged();
}

Actions::Provider* CommunicationSession::getActionsProvider() const {
    return qobject_cast<Actions::Provider*>(m_ActionsProvider.data());
}

void CommunicationSession::setActionsProvider(Actions::Provider* provider) {
    m_ActionsProvider = provider;
    emit actionsProviderChanged();
}

QObject* CommunicationSession::getChat() const { return m_Chat; }

ChatInterface* CommunicationSession::getChatInterface() const {
    return qobject_cast<ChatInterface*>(m_Chat.data());
}

void CommunicationSession::setChatInterface(ChatInterface* chat) { m_Chat = chat; }

bool CommunicationSession::canTransferBySelf(const QString& ownIdentity) const {
    Q_UNUSED(ownIdentity)
    return m_TransferBySelf;
}

int CommunicationSession::getConferencingOptions(const CommunicationSession* other,
                                                 const QString& ownIdentity) const {
    Q_UNUSED(ownIdentity)
    return other == this ? 0 : m_ConferencingOptions.value(other, 0);
}

bool CommunicationSession::canTransferWith(const CommunicationSession* other,
                                           const QString& ownIdentity) const {
    if (!other || other == this) return false;
    const auto given = m_TransferWith.constFind(other);
    if (given != m_TransferWith.constEnd()) return given.value();
    // Two running calls of ours: this one goes to the other's party.
    const auto running = [](const CommunicationSession& session) {
        return session.getCall() && session.getCall()->getCallState() != MediaEngine::CallBasePtr::Ended;
    };
    return canTransferBySelf(ownIdentity) && other->canTransferBySelf(ownIdentity) && running(*this) &&
           running(*other);
}

void CommunicationSession::transferToExecutive() {
    const auto* entry = qobject_cast<const QAction*>(sender());
    const QString routing = entry ? entry->data().toString() : QString();
    // Without an address the call would go to the pairing of an attended
    // transfer instead.
    if (!routing.isEmpty()) transferCall(routing);
}

void CommunicationSession::closeChat() {
    m_ChatActive = false;
    emit chatClosed();
}

void CommunicationSession::closeMeshtide() {
    m_MeshtideActive = false;
    emit meshtideClosed();
}

}  // namespace Controllers
}  // namespace Corlen
