#pragma once

#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/utils/shared_pointer.h"
#include "ui/pc/libqml/window/qml_window.h"

namespace Utils {
class CommunicationSessionUiHelper;
}

namespace QML {

// The toast announcing an incoming call, chat, file transfer or guest: a
// dialog that stays on top, sized to its QML, which answers, opens or ignores
// the session. It deletes itself once closed.
class CommunicationNotification : public Window {
    Q_OBJECT
    Q_PROPERTY(QObject* session READ getCommunicationSession CONSTANT)
    Q_PROPERTY(NotificationType type READ getType CONSTANT)
    // The cursor's global position mapped into the window.
    Q_PROPERTY(QPoint mousePos READ mousePos)
    Q_PROPERTY(QObject* contact READ getContact NOTIFY guestContactChanged)
    Q_PROPERTY(QObject* commsSessionUiHelper READ commsSessionUiHelperObject CONSTANT)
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

    // Loads the QML of the window's type and takes the root item's size.
    void activate();

    // Null once the session is gone.
    Corlen::Controllers::CommunicationSession* getSession() const {
        return m_Session.data();
    }
    QObject* getCommunicationSession() const { return m_Session.data(); }
    NotificationType getType() const { return m_Type; }
    Corlen::Utils::SharedPointer<Corlen::Contacts::IContact> getGuestContact() const {
        return m_Guest;
    }
    // The guest, or null.
    QObject* getContact() const { return m_Guest.data(); }
    // Announces the guest also when it is the one already set.
    void setGuestContact(Corlen::Utils::SharedPointer<Corlen::Contacts::IContact> guest);
    Utils::CommunicationSessionUiHelper* commsSessionUiHelper() const { return m_Helper; }
    QPoint mousePos() const;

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
    QObject* commsSessionUiHelperObject() const;

    Corlen::Utils::SharedPointer<Corlen::Controllers::CommunicationSession> m_Session;
    NotificationType m_Type;
    Corlen::Utils::SharedPointer<Corlen::Contacts::IContact> m_Guest;
    Utils::CommunicationSessionUiHelper* m_Helper;
};

}  // namespace QML
