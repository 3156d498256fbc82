#pragma once

#include <QHash>
#include <QList>
#include <QObject>

#include "platform/corlen/utils/shared_pointer.h"
#include "ui/pc/libqml/components/communication_notification.h"

class QTimeLine;
class QWindow;

namespace Providers {
class Factory;
}

// Opens the call, chat, file-transfer and guest notifications and keeps
// them stacked at the bottom-right corner of the active screen (or in a
// centred column for windows marked "centered"), sliding the rest into place
// when one goes.
class NotificationManager : public QObject {
    Q_OBJECT
public:
    explicit NotificationManager(QObject* parent = nullptr);
    ~NotificationManager() override;

    void setProviderFactory(Providers::Factory* factory);

    QML::CommunicationNotification* showNotification(
        Corlen::Controllers::CommunicationSession* session,
        QML::CommunicationNotification::NotificationType type);
    QML::CommunicationNotification* getNotification(
        const Corlen::Controllers::CommunicationSession* session,
        QML::CommunicationNotification::NotificationType type) const;
    QML::CommunicationNotification* getGuestNotification(
        const Corlen::Controllers::CommunicationSession* session,
        QML::CommunicationNotification::NotificationType type,
        Corlen::Utils::SharedPointer<Corlen::Contacts::IContact> guest) const;
    void closeCallNotificationIfActive(const Corlen::Controllers::CommunicationSession* session);
    void closeGuestNotificationIfActive(
        const Corlen::Controllers::CommunicationSession* session,
        Corlen::Utils::SharedPointer<Corlen::Contacts::IContact> guest);

    // Lowest window of the corner stack first.
    QList<QWindow*> notifications() const { return m_Notifications; }
    QTimeLine* timeLine() const { return m_TimeLine; }

public slots:
    void removeNotifications();
    void repositionNotifications();
    void closed(QObject* object);
    void moveNotifications(int frame);

private:
    // What a departing window's slide needs, kept while the window lives:
    // by the time destroyed() arrives it can no longer be asked.
    struct Shape {
        int height = 0;
        bool centered = false;
    };
    void remember(QWindow* window);
    void watchScreen(QScreen* screen);

    QList<QWindow*> m_Notifications;
    int m_RemovedIndex = 0;
    QTimeLine* m_TimeLine;
    int m_LastFrame = 0;
    bool m_RemovedCentered = false;
    Providers::Factory* m_ProviderFactory = nullptr;
    QHash<QObject*, Shape> m_Shapes;
};
