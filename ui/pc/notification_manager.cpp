#include "ui/pc/notification_manager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimeLine>
#include <QVariant>
#include <QWindow>

#include "ovra/core/log.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/windowmanager.h"

OVRA_LOG_SOURCE("ui/pc/notification_manager")

namespace {

bool isCentered(const QWindow* window) { return window->property("centered").toBool(); }

}  // namespace

NotificationManager::NotificationManager(QObject* parent)
    : QObject(parent), m_TimeLine(new QTimeLine(350, this)) {
    m_TimeLine->setEasingCurve(QEasingCurve::InCurve);  // the ease-in shape
    PONDREL_CONNECT_CHECK(3, connect(m_TimeLine, &QTimeLine::frameChanged, this,
                                     &NotificationManager::moveNotifications));
    PONDREL_CONNECT_CHECK(3, connect(m_TimeLine, &QTimeLine::finished, this,
                                     &NotificationManager::repositionNotifications));
    // Any change of the screens' sizes or number re-lays out the stack.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app) {
        PONDREL_CONNECT_CHECK(3, connect(app, &QGuiApplication::screenAdded, this,
                                         [this](QScreen* screen) {
                                             watchScreen(screen);
                                             repositionNotifications();
                                         }));
        PONDREL_CONNECT_CHECK(4, connect(app, &QGuiApplication::screenRemoved, this,
                                         &NotificationManager::repositionNotifications));
        for (QScreen* screen : QGuiApplication::screens()) watchScreen(screen);
    }
}

NotificationManager::~NotificationManager() = default;

void NotificationManager::watchScreen(QScreen* screen) {
    PONDREL_CONNECT_CHECK(5, connect(screen, &QScreen::availableGeometryChanged, this,
                                     &NotificationManager::repositionNotifications));
}

void NotificationManager::setProviderFactory(Providers::Factory* factory) {
    m_ProviderFactory = factory;
}

QML::CommunicationNotification* NotificationManager::showNotification(
    Corlen::Controllers::CommunicationSession* session,
    QML::CommunicationNotification::NotificationType type) {
    if (type != QML::CommunicationNotification::GuestNotification &&
        getNotification(session, type))
        return nullptr;

    auto* window = new QML::CommunicationNotification(
        session, type, m_ProviderFactory ? m_ProviderFactory->getCommsSessionUiHelper() : nullptr,
        nullptr);
    window->activate();
    window->makeFrameless();

    using N = QML::CommunicationNotification;
    for (void (N::*signal)() :
         {&N::chatNotificationAccepted, &N::callNotificationAccepted,
          &N::meshtideNotificationAccepted, &N::chatNotificationIgnored,
          &N::callNotificationIgnored, &N::meshtideNotificationIgnored})
        PONDREL_CONNECT_CHECK(4, connect(window, signal, window, &QWindow::close));
    if (session)
        PONDREL_CONNECT_CHECK(4, connect(session, &QObject::destroyed, window, &QWindow::close));

    if (type == QML::CommunicationNotification::CallNotification)
        m_Notifications.prepend(window);
    else
        m_Notifications.append(window);

    PONDREL_CONNECT_CHECK(3, connect(window, &QObject::destroyed, this,
                                     &NotificationManager::closed));
    PONDREL_CONNECT_CHECK(5, connect(window, &QWindow::heightChanged, this,
                                     [this, window] { remember(window); }));
    // A toast that grows once laid out (a video call's third button) keeps
    // its right edge on the screen.
    PONDREL_CONNECT_CHECK(5, connect(window, &QWindow::widthChanged, this, [window] {
        if (!isCentered(window))
            window->setX(Utils::WindowManager::activeScreenRect().right() - 5 - window->width());
    }));
    remember(window);
    repositionNotifications();
    return window;
}

QML::CommunicationNotification* NotificationManager::getNotification(
    const Corlen::Controllers::CommunicationSession* session,
    QML::CommunicationNotification::NotificationType type) const {
    const QList<QWindow*> windows = m_Notifications;
    for (QWindow* window : windows) {
        auto* n = qobject_cast<QML::CommunicationNotification*>(window);
        if (n && n->getSession() == session && n->getType() == type) return n;
    }
    return nullptr;
}

QML::CommunicationNotification* NotificationManager::getGuestNotification(
    const Corlen::Controllers::CommunicationSession* session,
    QML::CommunicationNotification::NotificationType type,
    Corlen::Utils::SharedPointer<Corlen::Contacts::IContact> guest) const {
    const QList<QWindow*> windows = m_Notifications;
    for (QWindow* window : windows) {
        auto* n = qobject_cast<QML::CommunicationNotification*>(window);
        if (n && n->getSession() == session && n->getType() == type &&
            n->getGuestContact().data() == guest.data())
            return n;
    }
    return nullptr;
}

void NotificationManager::closeCallNotificationIfActive(
    const Corlen::Controllers::CommunicationSession* session) {
    if (QWindow* window = getNotification(session, QML::CommunicationNotification::CallNotification))
        window->close();
}

void NotificationManager::closeGuestNotificationIfActive(
    const Corlen::Controllers::CommunicationSession* session,
    Corlen::Utils::SharedPointer<Corlen::Contacts::IContact> guest) {
    if (QWindow* window = getGuestNotification(
            session, QML::CommunicationNotification::GuestNotification, guest))
        window->close();
}

void NotificationManager::removeNotifications() {
    const QList<QWindow*> windows = m_Notifications;
    for (QWindow* window : windows) window->close();
}

void NotificationManager::remember(QWindow* window) {
    m_Shapes[window] = Shape{window->height(), isCentered(window)};
}

void NotificationManager::repositionNotifications() {
    const QRect screen = Utils::WindowManager::activeScreenRect();
    const int right = screen.right();
    const int bottom = screen.bottom();
    const int width = right - screen.left() + 1;
    const int height = bottom - screen.top() + 1;
    QWindow* focus = QGuiApplication::focusWindow();

    const QList<QWindow*> windows = m_Notifications;
    int cursor = bottom - 5;
    int offset = 0;
    for (QWindow* window : windows) {
        if (!isCentered(window)) {
            cursor = cursor - window->height() - 2;
            window->setPosition(right - 5 - window->width(), cursor);
        } else {
            window->setPosition((width - window->width()) / 2,
                                (height - window->height()) / 2 + offset);
            offset = offset + window->height() + 2;
        }
        remember(window);
        window->show();
    }
    if (focus) focus->requestActivate();
}

void NotificationManager::closed(QObject* object) {
    // The window is half destroyed: compare addresses only.
    int index = -1;
    for (int i = 0; i < m_Notifications.size(); ++i)
        if (static_cast<QObject*>(m_Notifications.at(i)) == object) index = i;
    const Shape shape = m_Shapes.take(object);
    m_RemovedIndex = index;
    m_LastFrame = 0;
    m_RemovedCentered = shape.centered;
    if (index < 0) return;
    m_TimeLine->setFrameRange(0, shape.height);
    m_Notifications.removeAt(index);
    m_TimeLine->start();
}

void NotificationManager::moveNotifications(int frame) {
    const int delta = frame - m_LastFrame;
    const QList<QWindow*> windows = m_Notifications;
    for (int i = qMax(m_RemovedIndex, 0); i < windows.size(); ++i) {
        QWindow* window = windows.at(i);
        QRect geometry = window->geometry();
        if (isCentered(window) && m_RemovedCentered)
            geometry.translate(0, -delta);
        else if (!m_RemovedCentered)
            geometry.translate(0, delta);
        else
            continue;
        window->setGeometry(geometry);
    }
    m_LastFrame = frame;
}
