/*
 * Carries out requests on chat rooms, running calls and file transfers by passing each one to the
 * object that does the work. Room requests go to the RoomChats set with setRoomChats, and are
 * dropped silently while there is none. Call actions pick sessions out of the shared list
 * m_Sessions and start a transfer or a conference on one of them. File transfers reduce a chat to
 * a SIP address, which is both where the file goes and the key of the model that records it.
 * Sending and receiving need useService first; the models can be had without it.
 */
#include "platform/corlen/controllers/controllers.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QUuid>

#include "ovra/core/log.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/file_transfer_binding.h"
#include "platform/corlen/data/ft_adapter.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/models/active_comms.h"
#include "platform/corlen/models/ft_model.h"
#include "platform/corlen/sessions/xmpp/room_chats.h"
#include "platform/corlen/sip_service/file_transfers.h"
#include "platform/corlen/sip_service/incoming_file.h"
#include "platform/corlen/sip_service/outgoing_file.h"
#include "platform/corlen/utils/string_conversion.h"

OVRA_LOG_SOURCE("corlen/controllers")

namespace Corlen {
namespace Controllers {

// The filter is a child of the controller but held by a QPointer, so if it is deleted elsewhere
// the next call makes a new one.
Models::ChatRoomsFilter* XmppChatController::getChatRoomsFilter() {
    if (!m_ChatRoomsFilter) m_ChatRoomsFilter = new Models::ChatRoomsFilter(this);
    return m_ChatRoomsFilter;
}

// Not owned here: m_Rooms is a QPointer that turns null when the rooms are deleted, after which
// the requests below do nothing.
void XmppChatController::setRoomChats(Sessions::Xmpp::RoomChats* rooms) { m_Rooms = rooms; }

Sessions::Xmpp::RoomChats* XmppChatController::roomChats() const { return m_Rooms; }

void XmppChatController::requestRoomConfiguration(const QString& roomJid) {
    if (m_Rooms) m_Rooms->requestConfiguration(roomJid);
}

void XmppChatController::destroyRoom(const QString& roomJid) {
    if (m_Rooms) m_Rooms->destroy(roomJid);
}

void XmppChatController::kickParticipant(const QString& roomJid, const QString& userId) {
    if (m_Rooms) m_Rooms->kick(roomJid, userId);
}

void XmppChatController::promoteParticipant(const QString& roomJid, const QString& userId) {
    if (m_Rooms) m_Rooms->promote(roomJid, userId);
}

void XmppChatController::demoteParticipant(const QString& roomJid, const QString& userId) {
    if (m_Rooms) m_Rooms->demote(roomJid, userId);
}

void XmppChatController::passwordEnterCanceled(const QString& roomJid) {
    if (m_Rooms) m_Rooms->passwordCanceled(roomJid);
}

void XmppChatController::passwordEntered(const QString& roomJid, const QString& password) {
    if (m_Rooms) m_Rooms->passwordEntered(roomJid, password);
}

void XmppChatController::roomConfigured(const QString& roomJid, const QXmppDataForm& configuration) {
    if (m_Rooms) m_Rooms->configure(roomJid, configuration);
}

void XmppChatController::roomConfigurationCanceled(const QString& roomJid) {
    if (m_Rooms) m_Rooms->cancelConfiguration(roomJid);
}

void XmppChatController::requestRoomMembers(const QString& roomJid) {
    if (m_Rooms) m_Rooms->requestMembers(roomJid);
}

void XmppChatController::removeParticipantsFromChat(QString roomJid, QStringList jids) {
    if (m_Rooms) m_Rooms->removeMembers(roomJid, jids);
}

// Sessions deleted without endSession leave null entries behind, which are skipped here. The
// result is a separate list, so m_Sessions may change while a caller loops over it.
QList<CommunicationSession*> CommsSessionController::commsList() const {
    QList<CommunicationSession*> sessions;
    for (const QPointer<CommunicationSession>& session : m_Sessions)
        if (session) sessions.append(session);
    return sessions;
}

CommunicationSession* CommsSessionController::getSession(const Corlen::MediaEngine::Call& call) const {
    // Without this check a null call would match the first session that has no call.
    if (!call) return nullptr;
    for (const QPointer<CommunicationSession>& session : m_Sessions)
        if (session && session->getCall() == call.data()) return session;
    return nullptr;
}

void CommsSessionController::handleCommsCustomActions() {
    // Only a QAction that triggered this slot yields an entry; any other sender gives id 0.
    auto* entry = qobject_cast<QAction*>(sender());
    const int id = entry ? entry->data().toInt() : 0;
    if (id != Actions::Action::Transfer && id != Actions::Action::Conference) return;
    const QString from = entry->property(getOriginatorKey().toLatin1().constData()).toString();
    const QString to = entry->property(getDestinationKey().toLatin1().constData()).toString();
    CommunicationSession* own = nullptr;
    CommunicationSession* other = nullptr;
    for (CommunicationSession* session : commsList()) {
        // The empty checks keep an unset property from matching a session without an address. When
        // both properties name the same address, the first matching session becomes own and a
        // second one becomes other.
        if (!own && !from.isEmpty() && session->uri() == from) own = session;
        else if (!other && !to.isEmpty() && session->uri() == to) other = session;
    }
    if (!own) return;
    // With no running session at the destination, a transfer still goes to the bare address, while
    // a conference does nothing because it needs two calls.
    if (other)
        handleAction(id, own, other);
    else if (!to.isEmpty() && id == Actions::Action::Transfer)
        own->transferCall(to);
}

void CommsSessionController::handleAction(int id, CommunicationSession* own, CommunicationSession* other) {
    if (!own || !other || own == other) return;
    if (id == Actions::Action::Conference) {
        // The other call's party joins own's call: the service merges the calls.
        const Contacts::IContact* party = other->getContact();
        // The contact id may be empty for a party without a contact; the address is passed in
        // either case.
        own->addParticipants(party ? QString::number(party->getId()) : QString(), other->uri());
        return;
    }
    if (id != Actions::Action::Transfer) return;
    // Both sessions are linked before the transfer starts, since the empty number passed to it
    // names no target.
    other->setCallTransferAssociatedSession(own, false);
    own->setCallTransferAssociatedSession(other, true);
    // No number: own's call goes to the party of other's call.
    own->transferCall(QString());
}

// A talking call is transferred at once and ends the search; the first held one is only
// remembered. With held A, talking B and held C, B goes; without B, A goes. Calls in other states
// are passed over.
void CommsSessionController::pushCallToExecutive() {
    CommunicationSession* held = nullptr;
    for (CommunicationSession* session : commsList()) {
        const MediaEngine::CallBasePtr* call = session->getCall();
        if (!call || !call->isExecutiveCall() || call->getExecutiveUri().isNull()) continue;
        switch (call->getCallState()) {
        case MediaEngine::CallBasePtr::Active:
        case MediaEngine::CallBasePtr::Established:
            session->transferCall(UTQS(call->getExecutiveUri(), false));
            return;
        case MediaEngine::CallBasePtr::HeldLocal:
        case MediaEngine::CallBasePtr::HeldRemote:
        case MediaEngine::CallBasePtr::HeldBoth:
            if (!held) held = session;
            break;
        default:
            break;
        }
    }
    // held is set only after its call and executive address passed the checks in the loop, so
    // neither is tested again.
    if (held) held->transferCall(UTQS(held->getCall()->getExecutiveUri(), false));
    else OVRA_WARN << "No executive call to hand to its executive";
}

// Only the last extension counts: "a.tar.gz" is looked up as ".gz". Without a configuration or an
// extension the file is accepted.
bool FtController::isAcceptedFile(const QString& path) const {
    if (!m_Config) return true;
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty()) return true;
    const QStringList prohibited =
        m_Config->getValue(Configuration::Config::ProhibitedFileExtensions).toStringList();
    return !prohibited.contains(QLatin1Char('.') + suffix, Qt::CaseInsensitive);
}

Models::FTModel* FtController::getCreateFTModel(const ChatInterface* chat) {
    const QString peer = addressOf(chat);
    if (!peer.isEmpty()) return getCreateFTModel(peer);
    // The "chat:" prefix keeps these keys apart from SIP addresses; a chat at 0x1f40 gets
    // "chat:1f40". The reference points into the hash, so assigning to it stores the new model
    // there.
    QPointer<Models::FTModel>& model =
        m_FtModels[QStringLiteral("chat:") + QString::number(reinterpret_cast<quintptr>(chat), 16)];
    if (!model) model = new Models::FTModel(this);
    return model;
}

Models::FTModel* FtController::getCreateFTModel(const QString& peer) {
    QPointer<Models::FTModel>& model = m_FtModels[peer.toLower()];
    if (!model) model = new Models::FTModel(this);
    return model;
}

QString FtController::peerOf(const ChatInterface* chat) {
    if (!chat || chat->isMultiUserChat() || chat->getParticipantAddresses().isEmpty()) return QString();
    QString address = chat->getParticipantAddresses().first().trimmed();
    if (address.startsWith(QLatin1String("xmpp:"), Qt::CaseInsensitive)) address = address.mid(5);
    if (!address.startsWith(QLatin1String("sip:"), Qt::CaseInsensitive)) {
        // A chat address names the same user as the SIP one; its resource
        // names only a device.
        address = address.section(QLatin1Char('/'), 0, 0);
        if (!address.contains(QLatin1Char('@'))) return QString();
        address.prepend(QLatin1String("sip:"));
    }
    return address.section(QLatin1Char(';'), 0, 0);
}

QString FtController::addressOf(const ChatInterface* chat) const {
    const QString peer = peerOf(chat);
    if (peer.isEmpty() || !m_Contacts) return peer;
    // A chat address peerOf took for a SIP one: "sip:" and the bare address.
    if (chat->getParticipantAddresses().first().trimmed().startsWith(QLatin1String("sip:"), Qt::CaseInsensitive))
        return peer;
    // mid(4) drops the "sip:" that peerOf put in front, leaving the bare chat address for the
    // lookup.
    const Contacts::ContactPtr contact = m_Contacts->getContactByJid(peer.mid(4));
    if (!contact) return peer;
    for (const QString& field :
         {contact->getCallUri(), contact->workPhone(), contact->mobilePhone(), contact->homePhone()}) {
        const QString candidate = field.trimmed();
        if (candidate.startsWith(QLatin1String("sip:"), Qt::CaseInsensitive) ||
            candidate.startsWith(QLatin1String("sips:"), Qt::CaseInsensitive))
            return candidate.section(QLatin1Char(';'), 0, 0);
    }
    return peer;
}

void FtController::useService(SipService::FileTransfers* service) {
    // Disconnecting first also covers being given the same service again, which would otherwise
    // record each offer twice.
    if (m_Service) disconnect(m_Service, nullptr, this, nullptr);
    m_Service = service;
    if (!service) return;
    // The limit is read once here; a later change in the configuration reaches the service through
    // this class only with another useService call.
    if (m_Config)
        service->setMaxReceiveSize(
            m_Config->getValue(Configuration::Config::FileTransferMaxReceiveSize).toLongLong());
    connect(service, &SipService::FileTransfers::offered, this, &FtController::onOffered);
}

// A chat without an address passes an empty peer on, which sendFile logs and drops.
void FtController::startFileTransfer(ChatInterface* chat, const QString& path) {
    if (m_Service) sendFile(addressOf(chat), path);
}

void FtController::sendFile(const QString& peer, const QString& path) {
    if (!m_Service) return;
    if (peer.isEmpty()) {
        OVRA_WARN << "No SIP address to send " << path << " to";
        return;
    }
    const qint64 size = QFileInfo(path).size();
    if (Data::FTAdapter::isFileSizeTooLarge(m_Config, size, true)) {
        // Shown as cancelled for its size; nothing is offered.
        auto* row = new Data::FTAdapter(QUuid::createUuid().toString(QUuid::WithoutBraces));
        // No transfer exists behind this row, so it has a fresh UUID as its id and is filled by
        // hand before the model receives it.
        row->setDirection(Data::FTAdapter::Outgoing);
        row->setPeerId(peer);
        row->setTimeStamp(QDateTime::currentDateTimeUtc());
        row->setFileName(QFileInfo(path).fileName());
        row->setSize(size);
        row->setState(Data::FTAdapter::SCancelled);
        getCreateFTModel(peer)->addFt(row);
        return;
    }
    getCreateFTModel(peer)->addFt(FileTransferBinding::rowFor(m_Service->send(peer, path)));
}

// Uses the same key as sendFile, so offers from a peer join the files sent to it. The model is
// made if needed, so an offer that comes before a chat is opened is there when the chat asks for
// it.
void FtController::onOffered(SipService::IncomingFile* file) {
    getCreateFTModel(file->peer())->addFt(FileTransferBinding::rowFor(file));
}

// Sessions without a contact are skipped; of several with the same contact, the one added first is
// returned.
CommunicationSession* CommsSessionController::getSession(int contactId) const {
    for (CommunicationSession* session : commsList())
        if (const Contacts::IContact* contact = session->getContact())
            if (contact->getId() == contactId) return session;
    return nullptr;
}

}  // namespace Controllers
}  // namespace Corlen
