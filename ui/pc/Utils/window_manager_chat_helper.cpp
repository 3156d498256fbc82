#include "ui/pc/Utils/window_manager_chat_helper.h"

#include <QCoreApplication>
#include <QXmppDataForm.h>

#include "ovra/core/log.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/collaboration/meshtide_controller_base.h"
#include "platform/corlen/models/smileys.h"
#include "platform/corlen/sessions/xmpp/xmpp_jid_validator.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "ui/pc/Dialogs/configure_room.h"
#include "ui/pc/Dialogs/delete_room_dialog.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Models/Chat/message_model.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/sounds_player.h"
#include "ui/pc/Widgets/Conference/xmpp_password_dialog.h"
#include "ui/pc/libqml/components/communication_notification.h"
#include "ui/pc/libqml/components/communications_window.h"
#include "ui/pc/notification_manager.h"

OVRA_LOG_SOURCE("ui/pc/Utils/window_manager_chat_helper")

namespace Utils {

using Corlen::Configuration::Config;
using Corlen::Controllers::ChatInterface;
using Corlen::Controllers::CommunicationSession;
using QML::CommunicationNotification;

namespace {

const char kContext[] = "Utils::WindowManagerChatHelper";
// A chat room that is being created.
constexpr int kRoomBeingCreated = 4;

QString translated(const char* source, const QString& disambiguation = QString()) {
    return QCoreApplication::translate(kContext, source,
                                       disambiguation.isEmpty() ? nullptr : disambiguation.toUtf8().constData());
}
QString errorTitle(const char* title, const QString& text) {
    return translated(title, QStringLiteral("ERROR TITLE for ") + text);
}
QString errorText(const char* text) {
    return translated(text, QStringLiteral("ERROR DESCRIPTION ") + QString::fromUtf8(text));
}

// Ends the conversation of that chat as End Chat does (the room is given
// up and its window goes); a chat without a session is only closed.
void endConversationOf(const Corlen::Sessions::SessionManagerBase* session, Corlen::Controllers::ChatInterface* chat) {
    if (!chat) return;
    if (Corlen::Controllers::CommsSessionController* comms = session ? session->getCommsSessionController() : nullptr)
        for (Corlen::Controllers::CommunicationSession* running : comms->commsList())
            if (running->getChatInterface() == chat) {
                running->closeChat();
                return;
            }
    chat->close();
}

}  // namespace

WindowManagerChatHelper::WindowManagerChatHelper(NotificationManager* notifications, QObject* parent)
    : QObject(parent),
      m_NotificationManager(notifications),
      m_MessagePlayer(new Sounds::IncomingMessagePlayer(this)) {}

WindowManagerChatHelper::~WindowManagerChatHelper() = default;

bool WindowManagerChatHelper::Initialize(Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                                         Corlen::Sessions::SessionManagerBase* session,
                                         const Providers::Factory* factory,
                                         Ovra::Core::Refcounting::SmartPtr<Corlen::Models::SmileysPtr> smileys) {
    m_Contacts = contacts;
    m_Session = session;
    m_Factory = factory;
    m_Smileys = smileys;
    Corlen::Controllers::XmppChatController* xmpp = xmppController();
    if (!xmpp) return true;
    PONDREL_CONNECT_CHECK(4, connect(this, SIGNAL(passwordEnterCanceled(const QString &)), xmpp,
                                     SLOT(passwordEnterCanceled(const QString &))));
    PONDREL_CONNECT_CHECK(4, connect(this, SIGNAL(passwordEntered(const QString &, const QString &)), xmpp,
                                     SLOT(passwordEntered(const QString &, const QString &))));
    PONDREL_CONNECT_CHECK(
        3, connect(xmpp,
                   SIGNAL(xmppRoomConfigReceived(const QString &, const QXmppDataForm &,
                                                 Corlen::Controllers::XmppChat *)),
                   this, SLOT(xmppRoomConfigReceived(QString, QXmppDataForm, Corlen::Controllers::XmppChat*))));
    PONDREL_CONNECT_CHECK(4, connect(this, SIGNAL(roomConfigured(const QString&, const QXmppDataForm &)), xmpp,
                                     SLOT(roomConfigured(const QString&, const QXmppDataForm &))));
    PONDREL_CONNECT_CHECK(5, connect(xmpp, SIGNAL(roomDestructionFailed(const QString&)), this,
                                     SLOT(roomDestructionFailed())));
    PONDREL_CONNECT_CHECK(3, connect(xmpp, SIGNAL(roomConfigurationForbidden()), this,
                                     SLOT(roomConfigurationForbidden())));
    PONDREL_CONNECT_CHECK(3, connect(xmpp, SIGNAL(memberListReceived( const QString&, const QStringList& )),
                                     this, SLOT(onMemberListReceived(QString, QStringList))));
    return true;
}

Corlen::Controllers::XmppChatController* WindowManagerChatHelper::xmppController() const {
    return m_Session ? m_Session->xmppChatController() : nullptr;
}

bool WindowManagerChatHelper::alwaysOnTop() const { return m_Factory && m_Factory->isWindowAlwaysOnTop(); }

void WindowManagerChatHelper::fetchRoomList() {
    if (Corlen::Controllers::XmppChatController* xmpp = xmppController()) xmpp->fetchChatRoomList();
}

// Chats into their windows.

bool WindowManagerChatHelper::setChatInComWin(CommunicationSession* session, QML::CommunicationsWindow* window) {
    ChatInterface* chat = session ? session->getChatInterface() : nullptr;
    if (!chat || !window) return false;
    window->setParticipants(session->getParticipants());
    const Config* config = m_Session ? m_Session->getConfig() : nullptr;
    const bool linksOff = config && config->getValue(Config::ChatLinkHandlingDisabled).toBool();
    Corlen::Models::FTModel* fileTransfers = nullptr;
    if (!chat->isMultiUserChat()) {
        if (!session->getContact()) return false;
        Corlen::Controllers::FtController* ft = m_Session ? m_Session->getFtController() : nullptr;
        if (ft) fileTransfers = ft->getCreateFTModel(chat);
    }
    auto* model = new Models::Chat::MessageModel(chat->getChatModel(), fileTransfers, m_Contacts, !linksOff, window);
    model->setParticipants(session->getParticipants());
    model->setSmileys(m_Smileys);
    PONDREL_CONNECT_CHECK(4, connect(chat, SIGNAL(typersChanged(QStringList)), model,
                                      SLOT(typersChanged(QStringList))));
    PONDREL_CONNECT_CHECK(4, connect(chat, SIGNAL(ftRejectedByExtension( )), model,
                                      SLOT(onFtRejectedByExtension( ))));
    window->setMessageModel(model);
    window->setSmileys(m_Smileys);
    PONDREL_UNIQUE_CONNECT_CHECK(
        12, connect(chat,
                    SIGNAL(authorizationFailed(const QString &, Corlen::Controllers::ChatError::ChatRoomJoinError)),
                    this, SLOT(handleAuthFailError(QString, Corlen::Controllers::ChatError::ChatRoomJoinError)),
                    Qt::UniqueConnection));
    PONDREL_UNIQUE_CONNECT_CHECK(13, connect(chat, SIGNAL(messageSendingFailed()), window,
                                             SLOT(messageSendingFailed()), Qt::UniqueConnection));
    PONDREL_UNIQUE_CONNECT_CHECK(14, connect(window, SIGNAL(playIncomingMessageSound()), m_MessagePlayer,
                                             SLOT(play()), Qt::UniqueConnection));
    return true;
}

// Toasts.

void WindowManagerChatHelper::showChatNotification(CommunicationSession* session, NotificationManager* notifications,
                                                   QML::CommunicationsWindow* window) {
    ChatInterface* chat = session ? session->getChatInterface() : nullptr;
    if (!notifications || !window || !chat) {
        OVRA_ERROR << "showChatNotification" << " " << "function preconditions not met!";
        return;
    }
    const QString reason = chat->getReasonText();
    if (Corlen::Meshtide::MeshtideControllerBase::containsShareTags(reason)) return;
    const bool fileTransfer = window->shouldShowFtNotification();
    if (!chat->isMultiUserChat() && reason.isEmpty() && !fileTransfer && !session->getMeshtide()) return;
    CommunicationNotification* toast = notifications->showNotification(
        session, fileTransfer ? CommunicationNotification::FiletransferNotification
                              : CommunicationNotification::ChatNotification);
    if (!toast) return;
    m_MessagePlayer->play();
    PONDREL_CONNECT_CHECK(3, connect(toast, SIGNAL(chatNotificationAccepted()), this,
                                      SLOT(chatNotificationAccepted())));
    PONDREL_CONNECT_CHECK(4, connect(toast, SIGNAL(chatNotificationIgnored()), session, SLOT(closeChat())));
    PONDREL_CONNECT_CHECK(4, connect(window, SIGNAL(windowVisible(bool, const QML::CommunicationsWindow*)), toast,
                                      SLOT(close())));
    PONDREL_CONNECT_CHECK(4, connect(chat, SIGNAL(closed(Corlen::Controllers::ChatInterface*)), toast,
                                      SLOT(close())));
    PONDREL_UNIQUE_CONNECT_CHECK(
        12, connect(chat,
                    SIGNAL(authorizationFailed(const QString &, Corlen::Controllers::ChatError::ChatRoomJoinError)),
                    this, SLOT(handleAuthFailError(QString, Corlen::Controllers::ChatError::ChatRoomJoinError)),
                    Qt::UniqueConnection));
}

void WindowManagerChatHelper::chatNotificationAccepted() {
    auto* toast = qobject_cast<CommunicationNotification*>(sender());
    CommunicationSession* session = toast ? toast->getSession() : nullptr;
    if (!session) return;
    session->acceptChat();
    emit chatAccepted(session);
}

void WindowManagerChatHelper::showGuestNotification(CommunicationSession* session, NotificationManager* notifications,
                                                    QML::CommunicationsWindow* window,
                                                    Corlen::Utils::SharedPointer<Corlen::Contacts::IContact> guest) {
    if (!session || !notifications) return;
    CommunicationNotification* toast =
        notifications->showNotification(session, CommunicationNotification::GuestNotification);
    if (!toast) return;
    toast->setGuestContact(guest);
    m_MessagePlayer->play();
    if (ChatInterface* chat = session->getChatInterface())
        PONDREL_CONNECT_CHECK(4, connect(chat, SIGNAL(closed(Corlen::Controllers::ChatInterface*)), toast,
                                          SLOT(close())));
    if (window)
        PONDREL_CONNECT_CHECK(4, connect(window, SIGNAL(windowVisible( bool, const QML::CommunicationsWindow* )),
                                          toast, SLOT(close())));
}

// Rooms.

void WindowManagerChatHelper::xmppRoomConfigReceived(QString roomJid, QXmppDataForm configuration,
                                                     Corlen::Controllers::XmppChat* chat) {
    Corlen::MyRoom::MyRoomController* myRoom = m_Session ? m_Session->myroomController() : nullptr;
    if (myRoom && myRoom->isMyRoomChat(roomJid)) {
        Dialogs::MessageWindow::asynch_information(
            translated("Unable to Join"),
            translated("It seems the room you have selected has not been configured. We are sorry for the "
                       "inconvenience."),
            alwaysOnTop(), 0, QDialogButtonBox::Ok, false, nullptr);
        if (chat) chat->close();
        return;
    }
    if (Dialogs::ConfigureRoom* open = m_RoomConfigs.value(roomJid)) {
        open->raise();
        return;
    }
    if (Corlen::Services::Xmpp::XmppJidValidator().getRoomType(roomJid.section(QLatin1Char('@'), 0, 0), nullptr) ==
        Corlen::Services::Xmpp::XmppJidValidator::GroupChat)
        return;
    const bool createMode = chat && chat->getState() == kRoomBeingCreated;
    const Config* config = m_Session ? m_Session->getConfig() : nullptr;
    const int history = config ? config->getValue(Config::ChatRoomHistorySize).toInt() : 0;
    auto* window = new Dialogs::ConfigureRoom(roomJid, configuration, createMode, history, m_Contacts, nullptr);
    if (const Corlen::Sessions::SubSession* xmpp = m_Session ? m_Session->getXmppSubSession() : nullptr)
        PONDREL_CONNECT_CHECK(
            4, connect(xmpp,
                        SIGNAL(stateChanged(const Corlen::Sessions::SubSession*,Corlen::Sessions::SubSession::State)),
                        window,
                        SLOT(onXmppSessionStateChanged(const Corlen::Sessions::SubSession*,
                                                       Corlen::Sessions::SubSession::State))));
    PONDREL_CONNECT_CHECK(3, connect(window, SIGNAL(roomConfigAccepted(const QString&, const QXmppDataForm &, bool)),
                                      this, SLOT(roomConfigAccepted(QString, QXmppDataForm, bool))));
    PONDREL_CONNECT_CHECK(3, connect(window, SIGNAL(destroyed(QObject*)), this, SLOT(roomConfigDestroyed(QObject*))));
    if (createMode) {
        // Cancel gives the new room up, its window with it.
        QPointer<Corlen::Controllers::XmppChat> cancelled = chat;
        connect(window, &Dialogs::ConfigureRoom::roomConfigCanceled, this,
                [this, cancelled] { endConversationOf(m_Session, cancelled); });
    } else if (Corlen::Controllers::XmppChatController* xmpp = xmppController()) {
        xmpp->requestRoomMembers(roomJid);
        PONDREL_CONNECT_CHECK(4, connect(window, SIGNAL(roomConfigCanceled(const QString&)), xmpp,
                                          SLOT(roomConfigurationCanceled(const QString&))));
        PONDREL_CONNECT_CHECK(4, connect(window, SIGNAL(removeParticipants(QString, QStringList)), xmpp,
                                          SLOT(removeParticipantsFromChat(QString, QStringList))));
    }
    m_RoomConfigs.insert(roomJid, window);
    window->show();
}

void WindowManagerChatHelper::roomConfigAccepted(QString roomJid, QXmppDataForm configuration, bool createMode) {
    emit roomConfigured(roomJid, configuration);
    if (createMode) emit projectRoomCreated();
}

void WindowManagerChatHelper::roomConfigDestroyed(QObject* window) {
    for (auto it = m_RoomConfigs.begin(); it != m_RoomConfigs.end(); ++it)
        if (static_cast<QObject*>(it.value()) == window) {
            m_RoomConfigs.erase(it);
            return;
        }
}

void WindowManagerChatHelper::onMemberListReceived(QString roomJid, QStringList members) {
    if (Dialogs::ConfigureRoom* window = m_RoomConfigs.value(roomJid)) {
        window->updateMemberList(members);
        return;
    }
    OVRA_WARN << "Received member list for room without config window: " << roomJid;
}

void WindowManagerChatHelper::deleteRoom(const QString& roomJid, const QString& roomName) {
    Corlen::Controllers::XmppChatController* xmpp = xmppController();
    if (!xmpp) return;
    const bool ask = Corlen::Settings(Corlen::Settings::User)
                         .value(QStringLiteral("settings/confirmations/deleteChatRoom"), true)
                         .toBool();
    if (!ask) {
        xmpp->destroyRoom(roomJid);
        return;
    }
    auto* dialog = new Dialogs::DeleteRoomDialog(roomJid, roomName, nullptr);
    PONDREL_CONNECT_CHECK(4, connect(dialog, SIGNAL(accepted(QString)), xmpp, SLOT(destroyRoom(QString))));
    dialog->show();
}

// Passwords and errors.

void WindowManagerChatHelper::handleAuthFailError(QString roomJid,
                                                  Corlen::Controllers::ChatError::ChatRoomJoinError error) {
    using namespace Corlen::Controllers::ChatError;
    switch (error) {
        case PasswordRequired:
        case WrongPassword: {
            auto* dialog = new Widgets::Conference::XmppPasswordDialog(roomJid, error, nullptr);
            PONDREL_CONNECT_CHECK(3, connect(dialog, SIGNAL(passwordEnterCanceled(const QString &)), this,
                                              SIGNAL(passwordEnterCanceled(const QString &))));
            PONDREL_CONNECT_CHECK(3, connect(dialog, SIGNAL(passwordEntered(const QString &, const QString &)), this,
                                              SIGNAL(passwordEntered(const QString &, const QString &))));
            dialog->show();
            return;
        }
        case MembersOnly: {
            const char text[] =
                "This private room is restricted to members only. Since you are not a member of this room, you are "
                "not able to join.";
            Dialogs::MessageWindow::asynch_warning(errorTitle("Private Room", QString::fromUtf8(text)),
                                                   errorText(text), alwaysOnTop());
            return;
        }
        case Banned: {
            const char text[] = "You are banned from the room and cannot join";
            Dialogs::MessageWindow::asynch_warning(errorTitle("Error joining room", QString::fromUtf8(text)),
                                                   errorText(text), alwaysOnTop());
            return;
        }
        default:
            return;
    }
}

void WindowManagerChatHelper::closeWithHelper(Dialogs::MessageWindow* box) {
    if (box) PONDREL_CONNECT_CHECK(4, connect(this, SIGNAL(destroyed()), box, SLOT(close())));
}

void WindowManagerChatHelper::roomDestructionFailed() {
    const char text[] = "You are not the owner of this room. Only the owner can delete the room.";
    closeWithHelper(Dialogs::MessageWindow::asynch_critical(errorTitle("Error Deleting Room", QString::fromUtf8(text)),
                                                            errorText(text), alwaysOnTop()));
}

void WindowManagerChatHelper::roomConfigurationForbidden() {
    const char text[] = "You are not the owner of this room. Only the owner can edit the room.";
    closeWithHelper(Dialogs::MessageWindow::asynch_critical(errorTitle("Error Editing Room", QString::fromUtf8(text)),
                                                            errorText(text), alwaysOnTop()));
}

void WindowManagerChatHelper::failedToAddContacts(QStringList contactNames) {
    const char text[] = "Unable to add the following people to the session because they have no IM address:\n%1";
    closeWithHelper(Dialogs::MessageWindow::asynch_critical(errorTitle("Error adding people", QString::fromUtf8(text)),
                                                            errorText(text).arg(contactNames.join(QLatin1Char('\n'))),
                                                            alwaysOnTop()));
}

}  // namespace Utils
