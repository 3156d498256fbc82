#include "ui/pc/Utils/window_manager_chat_helper.h"

#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/models/smileys.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "ui/pc/Dialogs/delete_room_dialog.h"

namespace Utils {

WindowManagerChatHelper::WindowManagerChatHelper(Corlen::Controllers::XmppChatController* xmpp,
                                                 QObject* parent)
    : QObject(parent), m_Xmpp(xmpp) {}

WindowManagerChatHelper::WindowManagerChatHelper(NotificationManager* notifications, QObject* parent)
    : QObject(parent), m_Notifications(notifications) {}

bool WindowManagerChatHelper::Initialize(Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts>,
                                         Corlen::Sessions::SessionManagerBase* session, const Providers::Factory*,
                                         Ovra::Core::Refcounting::SmartPtr<Corlen::Models::SmileysPtr>) {
    if (session && !m_Xmpp) m_Xmpp = session->xmppChatController();
    return true;
}

bool WindowManagerChatHelper::setChatInComWin(Corlen::Controllers::CommunicationSession* session,
                                              QML::CommunicationsWindow*) {
    return session && session->getChat();
}

void WindowManagerChatHelper::showChatNotification(Corlen::Controllers::CommunicationSession*,
                                                   NotificationManager*, QML::CommunicationsWindow*) {}

void WindowManagerChatHelper::showGuestNotification(Corlen::Controllers::CommunicationSession*,
                                                    NotificationManager*, QML::CommunicationsWindow*,
                                                    Corlen::Utils::SharedPointer<Corlen::Contacts::IContact>) {}

void WindowManagerChatHelper::failedToAddContacts(QStringList) {}

void WindowManagerChatHelper::deleteRoom(const QString& roomJid, const QString& roomName) {
    const bool ask = Corlen::Settings(Corlen::Settings::User)
                         .value(QStringLiteral("settings/confirmations/deleteChatRoom"), true)
                         .toBool();
    if (!m_Xmpp) return;
    if (!ask) {
        m_Xmpp->destroyRoom(roomJid);
        return;
    }
    auto* dialog = new Dialogs::DeleteRoomDialog(roomJid, roomName, nullptr);
    connect(dialog, SIGNAL(accepted(QString)), m_Xmpp, SLOT(destroyRoom(QString)));
    dialog->show();
}

}  // namespace Utils
