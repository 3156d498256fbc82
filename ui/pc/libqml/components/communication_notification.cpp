#include "ui/pc/libqml/components/communication_notification.h"

#include <QCursor>
#include <QEvent>
#include <QFile>

#include "ui/pc/Utils/communication_session_ui_helper.h"

namespace QML {
namespace {

QString qmlFile(CommunicationNotification::NotificationType type) {
    switch (type) {
    case CommunicationNotification::CallNotification:
        return QStringLiteral("/windows/Notifications/CallAnswerNotification.qml");
    case CommunicationNotification::GuestNotification:
        return QStringLiteral("/windows/Notifications/GuestNotification.qml");
    default:
        return QStringLiteral("/windows/Notifications/ChatNotification.qml");
    }
}

}  // namespace

CommunicationNotification::CommunicationNotification(
    Corlen::Controllers::CommunicationSession* session, NotificationType type,
    Utils::CommunicationSessionUiHelper* helper, QWindow* parent)
    : Window(false, false, true, parent), m_Session(session), m_Type(type), m_Helper(helper) {
    setFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    setResizeMode(QQuickView::SizeViewToRootObject);
}

CommunicationNotification::~CommunicationNotification() = default;

void CommunicationNotification::activate() {
    const QString file = qmlFile(m_Type);
    if (QFile::exists(QLatin1Char(':') + file)) loadQML(QStringLiteral("qrc:") + file, true);
}

QPoint CommunicationNotification::mousePos() const { return mapFromGlobal(QCursor::pos()); }

QObject* CommunicationNotification::commsSessionUiHelperObject() const { return m_Helper; }

void CommunicationNotification::setGuestContact(
    Corlen::Utils::SharedPointer<Corlen::Contacts::IContact> guest) {
    if (guest.data() != m_Guest.data()) m_Guest = guest;
    emit guestContactChanged();
}

bool CommunicationNotification::event(QEvent* event) {
    if (event->type() == QEvent::Close) deleteLater();
    return Window::event(event);
}

}  // namespace QML
