#pragma once

#include "platform/corlen/contacts/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/utils/shared_pointer.h"
#include "ui/pc/libqml/window/qml_window.h"

namespace Utils {
class CommunicationSessionUiHelper;
}

namespace QML {

// The small window announcing an incoming call, chat, file transfer or
// guest. Least form; completed with the communication windows. It deletes
// itself once closed.
class CommunicationNotification : public Window {
    Q_OBJECT
public:
    enum NotificationType {
        CallNotification = 0,
        ChatNotification = 1,
        FiletransferNotification = 2,
        GuestNotification = 3,
    };
    Q_ENUM(NotificationType)

    CommunicationNotification(Corlen::Controllers::CommunicationSession* session,
                              NotificationType type, Utils::CommunicationSessionUiHelper* helper,
                              QWindow* parent);
    ~CommunicationNotification() override;

    // Loads the window's QML when the program carries it.
    void activate();

    Corlen::Controllers::CommunicationSession* getSession() const {
        return m_Session.data();
    }
    NotificationType getType() const { return m_Type; }
    Corlen::Utils::SharedPointer<Corlen::Contacts::IContact> getGuestContact() const {
        return m_Guest;
    }
    void setGuestContact(Corlen::Utils::SharedPointer<Corlen::Contacts::IContact> guest);
    Utils::CommunicationSessionUiHelper* commsSessionUiHelper() const { return m_Helper; }

signals:
    void chatNotificationAccepted();
    void callNotificationAccepted();
    void meshtideNotificationAccepted();
    void chatNotificationIgnored();
    void callNotificationIgnored();
    void meshtideNotificationIgnored();
    void guestContactChanged();

protected:
    bool event(QEvent* event) override;

private:
    Corlen::Utils::SharedPointer<Corlen::Controllers::CommunicationSession> m_Session;
    NotificationType m_Type;
    Corlen::Utils::SharedPointer<Corlen::Contacts::IContact> m_Guest;
    Utils::CommunicationSessionUiHelper* m_Helper;
};

}  // namespace QML
