#include "ui/pc/Utils/badge_handler.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>

#include "ovra/core/log.h"
#include "platform/corlen/models/timeline.h"
#include "platform/corlen/sessions/sip/utils/mwi_holder.h"
#include "platform/mac/dock.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/libqml/style.h"

OVRA_LOG_SOURCE("ui/pc/Utils/badge_handler")

namespace Utils {
namespace {

QColor styleColor(const QString& name) {
    const QML::Style* style = QML::Style::instance();
    return style ? style->getColor(name) : QColor();
}

}  // namespace

BadgeHandler::BadgeHandler(const Corlen::Models::Timeline* timeline,
                           const Corlen::Sessions::Sip::Utils::MwiHolder* holder,
                           QQmlImageProviderBase::ImageType type, QObject* parent)
    : QObject(parent), QQuickImageProvider(type) {
    if (timeline) {
        PONDREL_CONNECT_CHECK(3, connect(timeline, SIGNAL(newCommsCountChanged()), this,
                                         SLOT(communicationCountChanged())));
        m_CommunicationsCount = timeline->newCommsCount();
    }
    if (holder) {
        PONDREL_CONNECT_CHECK(3, connect(holder, SIGNAL(messages(QVariant, QVariant)), this,
                                         SLOT(onMessages(QVariant, QVariant))));
    }
    refreshBadge();
}

BadgeHandler::~BadgeHandler() {
    m_CommunicationsCount = 0;
    m_MessagesCount = 0;
    refreshBadge();
}

int BadgeHandler::getBadgeCount() const { return m_MessagesCount + m_CommunicationsCount; }

void BadgeHandler::communicationCountChanged() {
    const auto* timeline = qobject_cast<const Corlen::Models::Timeline*>(sender());
    if (!timeline) return;
    m_CommunicationsCount = timeline->newCommsCount();
    refreshBadge();
}

void BadgeHandler::onMessages(QVariant voice, QVariant /*video*/) {
    const int count = voice.toInt();
    if (count == m_MessagesCount) return;
    m_MessagesCount = count;
    refreshBadge();
}

void BadgeHandler::refreshBadge() {
    const int n = getBadgeCount();
    QtMac::setBadgeLabelText(n > 0 ? QString::number(n) : QString());
    emit badgeCountChanged();
}

QPixmap BadgeHandler::requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) {
    QPixmap pixmap(requestedSize);
    if (!pixmap.isNull() &&
        (id == QLatin1String("infoBadge") || id == QLatin1String("infoBadgeActive"))) {
        pixmap.fill(Qt::transparent);
        const qreal w = pixmap.width();
        const qreal h = pixmap.height();
        QPainterPath triangle;
        triangle.moveTo(0.5 * w, h / 6);
        triangle.lineTo(0, h);
        triangle.lineTo(w, h);
        triangle.lineTo(0.5 * w, h / 6);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(triangle, styleColor(id));
        painter.strokePath(triangle, QPen(styleColor(QStringLiteral("infoBadgeActive")), 1.5,
                                          Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    }
    QPixmap result = pixmap;
    if (requestedSize.width() >= 0 && requestedSize.height() >= 0 && !pixmap.isNull())
        result = pixmap.scaled(requestedSize, Qt::KeepAspectRatio, Qt::FastTransformation);
    if (size) *size = result.size();
    return result;
}

}  // namespace Utils
