#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "ovra/core/refcount.h"
#include "platform/corlen/utils/shared_pointer.h"

class NotificationManager;

namespace Corlen {
namespace Contacts {
class Contacts;
class IContact;
}  // namespace Contacts
namespace Controllers {
class CommunicationSession;
class XmppChatController;
}  // namespace Controllers
namespace Models {
class SmileysPtr;
}
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace Providers {
class Factory;
}
namespace QML {
class CommunicationsWindow;
}

namespace Utils {

// The chat side of the communication-window manager: chats attached to
// their windows, chat and guest toasts, and room deletion. Least form:
// the operations the manager calls do nothing yet; completed with the chat
// windows and chat rooms. They are virtual so that tests can watch them.
class WindowManagerChatHelper : public QObject {
    Q_OBJECT
public:
    explicit WindowManagerChatHelper(Corlen::Controllers::XmppChatController* xmpp,
                                     QObject* parent = nullptr);
    WindowManagerChatHelper(NotificationManager* notifications, QObject* parent);

    virtual bool Initialize(Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                            Corlen::Sessions::SessionManagerBase* session, const Providers::Factory* factory,
                            Ovra::Core::Refcounting::SmartPtr<Corlen::Models::SmileysPtr> smileys);
    // Gives the window the session's chat; false without a chat.
    virtual bool setChatInComWin(Corlen::Controllers::CommunicationSession* session,
                                 QML::CommunicationsWindow* window);
    virtual void showChatNotification(Corlen::Controllers::CommunicationSession* session,
                                      NotificationManager* notifications, QML::CommunicationsWindow* window);
    virtual void showGuestNotification(Corlen::Controllers::CommunicationSession* session,
                                       NotificationManager* notifications, QML::CommunicationsWindow* window,
                                       Corlen::Utils::SharedPointer<Corlen::Contacts::IContact> guest);

public slots:
    // Deletes the room, asking first unless the user chose not to be asked.
    void deleteRoom(const QString& roomJid, const QString& roomName);
    virtual void failedToAddContacts(QStringList contactNames);

signals:
    void projectRoomCreated();
    void chatAccepted(Corlen::Controllers::CommunicationSession* session);

private:
    Corlen::Controllers::XmppChatController* m_Xmpp = nullptr;
    NotificationManager* m_Notifications = nullptr;
};

}  // namespace Utils
