#include "platform/corlen/sessions/sip/sip_chats.h"

#include <QUrl>

#include "ovra/core/log.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/models/chat_model.h"
#include "platform/corlen/sessions/one_to_one_chats.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/contact_list/party_contact.h"
#include "platform/corlen/sip_service/file_transfers.h"
#include "platform/corlen/sip_service/incoming_file.h"

OVRA_LOG_SOURCE("corlen/sessions/sip_chats")

namespace Corlen {
namespace Sessions {
namespace Sip {

using Controllers::CommunicationSession;

void SipFileChat::sendMessage(const QString&) {
    OVRA_WARN << "Chat messages to a SIP address are not carried";
    emit messageSendingFailed();
}

SipChats::SipChats(SessionManagerBase& session, SipService::FileTransfers* files, OneToOneChats* conversations,
                   QObject* parent)
    : QObject(parent), m_Session(&session), m_Conversations(conversations) {
    if (files) connect(files, &SipService::FileTransfers::offered, this, &SipChats::onOffered);
    // Its windows take drops from the start.
    if (conversations) connect(conversations, &OneToOneChats::opening, this, &SipChats::carryDrops);
    // Every chat and call, whichever service made it, sends files dropped on it.
    if (Controllers::CommsSessionController* comms = session.getCommsSessionController())
        connect(comms, &Controllers::CommsSessionController::sessionCreated, this,
                [this](CommunicationSession* created, bool) {
                    if (created) carryDrops(created);
                });
}

CommunicationSession* SipChats::sessionWith(const QString& peer, bool incoming) {
    if (!m_Session || peer.isEmpty()) return nullptr;
    QPointer<CommunicationSession>& known = m_Chats[peer.toLower()];
    if (known) return known;
    Controllers::CommsSessionController* comms = m_Session->getCommsSessionController();
    // A chat with the same user over another service shows the files too.
    const Controllers::FtController* files = m_Session->getFtController();
    if (comms && files)
        for (CommunicationSession* running : comms->commsList())
            if (files->addressOf(running->getChatInterface()).compare(peer, Qt::CaseInsensitive) == 0)
                return running;
    if (m_Conversations) return known = m_Conversations->open(peer, incoming);
    auto* session = new CommunicationSession(comms);
    Contacts::Contacts* contacts = m_Session->contactsManager().data();
    Contacts::IContact* party = contacts ? Contacts::partyContact(*contacts, peer, peer.mid(4)) : nullptr;
    auto* chat = new SipFileChat(session);
    chat->setParticipantAddresses({peer});
    chat->setContactName(party ? party->getDisplayName() : peer);
    chat->setChatModel(new Models::ChatModel(chat));
    session->setChatInterface(chat);
    if (party) session->setContact(party);
    session->setState(CommunicationSession::Chat);
    session->setChatActive(true);
    carryDrops(session);
    known = session;
    if (comms) comms->announceSession(session, incoming);
    return session;
}

namespace {
// The session action that sends files, as the windows number it.
constexpr int kFileTransferAction = 10;
}  // namespace

void SipChats::carryDrops(CommunicationSession* session) {
    const Controllers::ChatInterface* chat = session->getChatInterface();
    if (m_Carried.contains(session) || (chat && chat->isMultiUserChat()) || (!chat && !session->getContact()))
        return;
    m_Carried.insert(session);
    connect(session, &QObject::destroyed, this, [this, session] { m_Carried.remove(session); });
    // The window takes drops only while the session offers to send files.
    QList<Actions::ActionData> actions = session->getActions();
    actions << Actions::ActionData(kFileTransferAction);
    session->setActions(actions);
    QPointer<SessionManagerBase> manager(m_Session);
    connect(session, &CommunicationSession::fileDropRequested, this, [manager, session](const QUrl& file) {
        Controllers::FtController* ft = manager ? manager->getFtController() : nullptr;
        if (!ft || !file.isLocalFile()) return;
        const Contacts::IContact* party = session->getContact();
        Controllers::ChatInterface* chat = session->getChatInterface();
        if (chat && !chat->isMultiUserChat())
            ft->startFileTransfer(chat, file.toLocalFile());
        else if (party)
            ft->sendFile(party->getCallUri(), file.toLocalFile());
    });
}

void SipChats::onOffered(SipService::IncomingFile* file) {
    if (!sessionWith(file->peer(), true)) OVRA_WARN << "A file offered without a sender";
}

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
