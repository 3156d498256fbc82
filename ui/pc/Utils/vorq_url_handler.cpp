#include "ui/pc/Utils/vorq_url_handler.h"

#include <QMetaEnum>
#include <QXmppVCardIq.h>

#include "ovra/core/log.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/sessions/xmpp/xmpp_contact_data_service.h"
#include "platform/corlen/sessions/xmpp/xmpp_jid_validator.h"
#include "platform/corlen/sessions/xmpp/xmpp_sub_session.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/vorq_link.h"

OVRA_LOG_SOURCE("ui/pc/Utils/vorq_url_handler")

namespace Utils {

namespace {

using Corlen::Sessions::SubSession;

constexpr char kFailedText[] =
    "Failed to join %1's room due to network connection issues. Please try again after the "
    "connection is restored";
constexpr char kTitleDisambiguation[] =
    "ERROR TITLE for Failed to join %1's room due to network connection issues. Please try "
    "again after the connection is restored";
constexpr char kTextDisambiguation[] =
    "ERROR DESCRIPTION Failed to join %1's room due to network connection issues. Please try "
    "again after the connection is restored";

const char* stateName(SubSession::State state) {
    return QMetaEnum::fromType<SubSession::State>().valueToKey(state);
}

// The room's addresses are shown in the log only as found or not: they came
// from a link, whose values no log line holds.
QString found(const QString& value) { return value.isEmpty() ? QString() : QStringLiteral("***"); }

}  // namespace

VorqUrlHandler::VorqUrlHandler(const QString& url, QObject* parent)
    : QObject(parent), m_Url(url) {
    m_JoinTimer.setSingleShot(true);
    m_JoinTimer.setInterval(kJoinTimeoutMs);
    PONDREL_CONNECT_CHECK(3, connect(&m_JoinTimer, SIGNAL(timeout()), this, SLOT(onTimeout())));
}

VorqUrlHandler::~VorqUrlHandler() = default;

QString VorqUrlHandler::getVorqUrlTag(const QString& text, const QString& tag) const {
    return VorqLink::tagValue(text, tag);
}

void VorqUrlHandler::initialize(const Corlen::Sessions::SessionManagerBase* session) {
    if (!session) {
        OVRA_INFO << "The link waits for a session";
        return;
    }
    m_ContactsManager = session->contactsManager().data();
    m_XmppSession = qobject_cast<const Corlen::Sessions::XmppSession*>(session->getXmppSubSession());

    const QString decoded = VorqLink::decode(m_Url);
    m_Call = getVorqUrlTag(decoded, QStringLiteral("call"));
    m_Meshtide = getVorqUrlTag(decoded, QStringLiteral("meshtide"));
    m_ContactJid = getVorqUrlTag(decoded, QStringLiteral("jid"));
    OVRA_INFO << "m_ContactJid: " << found(m_ContactJid);
    m_ChatLookup = false;

    if (!m_ContactJid.isEmpty()) {
        // The owner's contact or vCard names the chat, whatever the link says.
        if (m_ContactsManager)
            if (auto contact = m_ContactsManager->getContactByJid(m_ContactJid))
                m_Chat = contact->getDataValue(QStringLiteral("roomChatAddress")).toString();
        m_ChatLookup = m_Chat.isEmpty();
        if (m_ChatLookup && !requestVCard() && m_XmppSession) {
            disconnect(m_XmppSession, SIGNAL(connected()), this, SLOT(requestVCard()));
            PONDREL_CONNECT_CHECK(3, connect(m_XmppSession, SIGNAL(connected()), this,
                                             SLOT(requestVCard())));
        }
    } else {
        m_Chat = getVorqUrlTag(decoded, QStringLiteral("chat"));
    }
    OVRA_INFO << "m_Chat: " << found(m_Chat);

    Corlen::Controllers::CommsSessionController* comms = session->getCommsSessionController();
    if (!comms) return;
    // A later initialize connects again; one request per join.
    disconnect(this, SIGNAL(createMyRoomSession(const QString&, const QString&, const QString&)),
               comms, SLOT(createMyRoomSession(const QString&, const QString&, const QString&)));
    PONDREL_CONNECT_CHECK(
        3, connect(this,
                   SIGNAL(createMyRoomSession(const QString&, const QString&, const QString&)),
                   comms, SLOT(createMyRoomSession(const QString&, const QString&, const QString&))));

    if (!m_Call.isEmpty()) addSubsession(session->getSipSubSession(), m_CallReady);
    if (!m_Chat.isEmpty() || !m_Meshtide.isEmpty())
        addSubsession(session->getXmppSubSession(), m_ChatReady);
    Corlen::MyRoom::Controller* myRoom = session->myroomController();
    if (myRoom && myRoom->isMyRoomChat(m_Chat)) {
        m_Watched << myRoom;
        m_MyRoomReady = myRoom->isReady();
        OVRA_INFO << "My room controller ready: " << myRoom->isReady();
        PONDREL_CONNECT_CHECK(3, connect(myRoom, SIGNAL(myRoomReady()), this, SLOT(onMyRoomReady())));
    }
    checkEmitting();
}

void VorqUrlHandler::addSubsession(const SubSession* subSession, QVariant& ready) {
    if (!subSession || !subSession->isEnabled()) return;
    m_Watched << subSession;
    ready = subSession->getState() == SubSession::Connected;
    OVRA_INFO << "Awaiting sub-session " << subSession->name() << " in state "
              << stateName(subSession->getState());
    PONDREL_CONNECT_CHECK(
        3, connect(subSession,
                   SIGNAL(stateChanged(const Corlen::Sessions::SubSession*,
                                       Corlen::Sessions::SubSession::State)),
                   this,
                   SLOT(onStateChanged(const Corlen::Sessions::SubSession*,
                                       Corlen::Sessions::SubSession::State))));
}

void VorqUrlHandler::checkEmitting() {
    // A collaboration address alone is a room to join too; while the
    // owner's card may still name the room's chat, the join waits for it.
    if (m_Chat.isEmpty() && m_Meshtide.isEmpty()) return;
    m_JoinTimer.start();
    if (m_ChatLookup) return;
    if (!isReady(m_CallReady) || !isReady(m_ChatReady) || !isReady(m_MyRoomReady)) return;
    clear();
    emit createMyRoomSession(m_Call, m_Chat, m_Meshtide);
}

void VorqUrlHandler::clear() {
    for (const QPointer<const QObject>& watched : m_Watched)
        if (watched) disconnect(watched, nullptr, this, nullptr);
    m_Watched.clear();
    m_JoinTimer.stop();
}

void VorqUrlHandler::onStateChanged(const SubSession* subSession, SubSession::State state) {
    if (!subSession) return;
    OVRA_INFO << "Sub-session " << subSession->name() << " changed to " << stateName(state);
    const bool ready = state == SubSession::Connected;
    if (subSession->getKind() == SubSession::SIP && m_CallReady.isValid())
        m_CallReady = ready;
    else if (subSession->getKind() == SubSession::XMPP && m_ChatReady.isValid())
        m_ChatReady = ready;
    checkEmitting();
}

void VorqUrlHandler::onMyRoomReady() {
    OVRA_INFO << "My room controller ready";
    m_MyRoomReady = true;
    checkEmitting();
}

bool VorqUrlHandler::requestVCard() {
    Corlen::Services::Xmpp::XmppContactDataService* service =
        m_XmppSession ? m_XmppSession->getXmppContactDataService() : nullptr;
    if (!service) return false;
    qRegisterMetaType<QXmppVCardIq>("QXmppVCardIq");
    disconnect(service, SIGNAL(vCardReceived(const QString&, const QXmppVCardIq&)), this,
               SLOT(vCardReceived(const QString&, const QXmppVCardIq&)));
    PONDREL_CONNECT_CHECK(
        4, connect(service, SIGNAL(vCardReceived(const QString&, const QXmppVCardIq&)), this,
                   SLOT(vCardReceived(const QString&, const QXmppVCardIq&)), Qt::QueuedConnection));
    service->requestVCard(m_ContactJid, false);
    return true;
}

void VorqUrlHandler::vCardReceived(const QString& address, const QXmppVCardIq& vCard) {
    if (address != m_ContactJid) return;
    m_ChatLookup = false;
    m_Chat = VorqLink::fromBase64Text(Corlen::Services::Xmpp::vCardConferenceChat(vCard).toUtf8());
    OVRA_INFO << "m_Chat: " << found(m_Chat);
    checkEmitting();
    if (QObject* service = sender()) disconnect(service, nullptr, this, nullptr);
}

void VorqUrlHandler::onTimeout() {
    clear();
    QString name = Corlen::Services::Xmpp::XmppJidValidator::getRoomJidPart(
        m_Chat, Corlen::Services::Xmpp::XmppJidValidator::PersonalRoom);
    // A room known by its collaboration address alone is named by its owner.
    if (name.isEmpty() && m_Chat.isEmpty()) name = m_ContactJid;
    if (name.isEmpty()) {
        name = m_Chat.isEmpty() ? m_Meshtide : m_Chat;
    } else if (m_ContactsManager) {
        if (auto contact = m_ContactsManager->getContactByJid(name))
            name = contact->getDisplayName();
    }
    OVRA_INFO << "Joining the room timed out";
    Dialogs::MessageWindow::asynch_information(tr("Failed to Join Room", kTitleDisambiguation),
                                               tr(kFailedText, kTextDisambiguation).arg(name),
                                               false, 0, QDialogButtonBox::Ok, false, nullptr);
}

}  // namespace Utils
