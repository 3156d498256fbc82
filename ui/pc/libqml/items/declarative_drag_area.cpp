#include "ui/pc/libqml/items/declarative_drag_area.h"

#include <QApplication>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>

#include "ovra/core/log.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/presence/presence_data.h"
#include "ui/pc/Utils/connect_check.h"

OVRA_LOG_SOURCE("ui/pc/libqml/items/declarative_drag_area")

namespace {
constexpr int kPictureWidth = 200;
constexpr int kRowHeight = 18;
}  // namespace

DeclarativeDragArea::DeclarativeDragArea(QQuickItem* parent) : QQuickItem(parent) {
    setAcceptedMouseButtons(Qt::LeftButton);
    setFlag(ItemIsFocusScope);
    PONDREL_CONNECT_CHECK(
        5, connect(this, SIGNAL(startDrag(const QString&, const QByteArray&, const QPixmap&)),
                   QCoreApplication::instance(),
                   SLOT(startDrag(const QString&, const QByteArray&, const QPixmap&)),
                   Qt::QueuedConnection));
}

DeclarativeDragArea::~DeclarativeDragArea() = default;

void DeclarativeDragArea::setContacts(const QList<QObject*>& contacts) {
    m_Contacts = contacts;
    emit contactsChanged();
}

void DeclarativeDragArea::setSource(QQuickItem* source) {
    if (source == m_Source) return;
    m_Source = source;
    emit sourceChanged();
}

void DeclarativeDragArea::resetSource() {
    setSource(nullptr);
}

void DeclarativeDragArea::setEnabled(bool enabled) {
    if (enabled == m_Enabled) return;
    m_Enabled = enabled;
    emit enabledChanged();
}

void DeclarativeDragArea::setSupportedActions(Qt::DropActions actions) {
    if (actions == m_SupportedActions) return;
    m_SupportedActions = actions;
    emit supportedActionsChanged();
}

void DeclarativeDragArea::setDefaultAction(Qt::DropAction action) {
    if (action == m_DefaultAction) return;
    m_DefaultAction = action;
    emit defaultActionChanged();
}

void DeclarativeDragArea::setHoverEnabled(bool enabled) {
    if (enabled == acceptHoverEvents()) return;
    setAcceptHoverEvents(enabled);
    emit hoverEnabledChanged(enabled);
}

QPixmap DeclarativeDragArea::dragPixmap(const QList<QObject*>& contacts) {
    if (contacts.isEmpty()) return QPixmap();
    QPixmap picture(kPictureWidth, kRowHeight * contacts.size());
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setFont(QFont(QStringLiteral("Arial"), 12));
    painter.setRenderHints(QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    int row = 0;
    for (QObject* entry : contacts) {
        const auto* contact = qobject_cast<const Corlen::Contacts::IContact*>(entry);
        if (!contact) continue;
        if (const Corlen::Presence::PresenceData* presence = contact->getPresenceData())
            painter.drawPixmap(QPoint(3, row + 1),
                               presence->getAvatar().scaled(16, 16, Qt::KeepAspectRatio,
                                                            Qt::SmoothTransformation));
        painter.drawText(QPoint(26, row + 14), contact->getDisplayName());
        row += kRowHeight;
    }
    return picture;
}

void DeclarativeDragArea::mousePressEvent(QMouseEvent* event) {
    grabMouse();
    setKeepMouseGrab(true);
    m_Dragging = false;
    m_PressPosition = event->screenPos();
    emit pressed(event->button(), int(event->modifiers()), event->localPos().toPoint());
    event->accept();
}

void DeclarativeDragArea::mouseReleaseEvent(QMouseEvent* event) {
    setKeepMouseGrab(false);
    ungrabMouse();
    if (!m_Dragging)
        emit clicked(event->button(), int(event->modifiers()), event->localPos().toPoint());
}

void DeclarativeDragArea::mouseDoubleClickEvent(QMouseEvent* event) {
    emit doubleClicked(event->button(), int(event->modifiers()), event->localPos().toPoint());
}

void DeclarativeDragArea::mouseMoveEvent(QMouseEvent* event) {
    if (!m_Enabled || m_Dragging) return;
    if (QLineF(event->screenPos(), m_PressPosition).length() < QApplication::startDragDistance())
        return;
    m_Dragging = true;
    emit startDrag(m_MimeType, m_Data, dragPixmap(m_Contacts));
}

void DeclarativeDragArea::hoverEnterEvent(QHoverEvent* event) {
    m_ContainsMouse = true;
    emit containsMouseChanged();
    event->accept();
}

void DeclarativeDragArea::hoverLeaveEvent(QHoverEvent* event) {
    m_ContainsMouse = false;
    emit containsMouseChanged();
    event->accept();
}
