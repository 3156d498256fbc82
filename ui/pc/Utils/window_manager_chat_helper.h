#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "ovra/core/refcount.h"
#include "platform/corlen/controllers/chat_error.h"
#include "platform/corlen/utils/shared_pointer.h"

class NotificationManager;
#include <QXmppDataForm.h>

namespace Corlen {
namespace Contacts {
class Contacts;
class IContact;
}  // namespace Contacts
namespace Controllers {
class CommunicationSession;
class XmppChat;
class XmppChatController;
}  // namespace Controllers
namespace Models {
class SmileysPtr;
}
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace Dialogs {
class ConfigureRoom;
class MessageWindow;
}  // namespace Dialogs
namespace Providers {
class Factory;
}
namespace QML {
class CommunicationsWindow;
}

namespace Utils {
namespace Sounds {
class IncomingMessagePlayer;
}

// The chat side of the communication-window manager: chats wired into
// their windows, the chat and guest toasts, the chat-room dialogs of the
// XMPP chat controller (configuration, members, deletion, passwords) and
// the rooms' errors. The operations the manager calls are virtual so that
// tests can watch them.
class WindowManagerChatHelper : public QObject {
    Q_OBJECT
public:
    WindowManagerChatHelper(NotificationManager* notifications, QObject* parent);
    // Its destruction closes the boxes that go at sign-out.
    ~WindowManagerChatHelper() override;

    // Always true; connects to the session manager's XMPP chat controller
    // when it has one.
    virtual bool Initialize(Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                            Corlen::Sessions::SessionManagerBase* session, const Providers::Factory* factory,
                            Ovra::Core::Refcounting::SmartPtr<Corlen::Models::SmileysPtr> smileys);
    // Gives the window the session's chat; false without a chat, or for a
    // one-to-one chat without a contact object.
    virtual bool setChatInComWin(Corlen::Controllers::CommunicationSession* session,
                                 QML::CommunicationsWindow* window);
    virtual void showChatNotification(Corlen::Controllers::CommunicationSession* session,
                                      NotificationManager* notifications, QML::CommunicationsWindow* window);
    virtual void showGuestNotification(Corlen::Controllers::CommunicationSession* session,
                                       NotificationManager* notifications, QML::CommunicationsWindow* window,
                                       Corlen::Utils::SharedPointer<Corlen::Contacts::IContact> guest);
    void fetchRoomList();

signals:
    void passwordEntered(QString roomJid, QString password);
    void passwordEnterCanceled(QString roomJid);
    void roomConfigured(QString roomJid, QXmppDataForm configuration);
    void projectRoomCreated();
    void chatAccepted(Corlen::Controllers::CommunicationSession* session);

public slots:
    void roomConfigAccepted(QString roomJid, QXmppDataForm configuration, bool createMode);
    void roomConfigDestroyed(QObject* window);
    void handleAuthFailError(QString roomJid, Corlen::Controllers::ChatError::ChatRoomJoinError error);
    void xmppRoomConfigReceived(QString roomJid, QXmppDataForm configuration, Corlen::Controllers::XmppChat* chat);
    // Deletes the room, asking first unless the user chose not to be asked.
    void deleteRoom(const QString& roomJid, const QString& roomName);
    void roomDestructionFailed();
    void roomConfigurationForbidden();
    virtual void failedToAddContacts(QStringList contactNames);
    void onMemberListReceived(QString roomJid, QStringList members);
    void chatNotificationAccepted();

private:
    Corlen::Controllers::XmppChatController* xmppController() const;
    bool alwaysOnTop() const;
    // Closed with the helper, at sign-out.
    void closeWithHelper(Dialogs::MessageWindow* box);

    const NotificationManager* m_NotificationManager;
    QHash<QString, Dialogs::ConfigureRoom*> m_RoomConfigs;
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> m_Contacts;
    QPointer<Corlen::Sessions::SessionManagerBase> m_Session;
    Sounds::IncomingMessagePlayer* m_MessagePlayer;
    const Providers::Factory* m_Factory = nullptr;
    Ovra::Core::Refcounting::SmartPtr<Corlen::Models::SmileysPtr> m_Smileys;
};

}  // namespace Utils
