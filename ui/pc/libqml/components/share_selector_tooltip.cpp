#include "ui/pc/libqml/components/share_selector_tooltip.h"

#include <QCursor>
#include <QScreen>

#include "platform/pyraclient/scraping_object_manager.h"

namespace QML {

namespace {
int hideDelayMs = ShareSelectorTooltip::kHideDelayMs;
const char kTemplate[] = "image://previews/%1/%2";
}  // namespace

ShareSelectorTooltip::ShareSelectorTooltip(bool alwaysOnTop, QWindow* parent)
    : Window(alwaysOnTop, false, true, parent) {
    m_HideTimer.setSingleShot(true);
    m_HideTimer.setInterval(hideDelayMs);
    connect(&m_HideTimer, &QTimer::timeout, this, &QWindow::hide);
    setResizeMode(QQuickView::SizeViewToRootObject);
    setFlags(Qt::ToolTip | Qt::WindowDoesNotAcceptFocus);
    loadQML(QStringLiteral("qrc:/windows/CommunicationsWindow/Meshtide/ShareSelectorTooltip.qml"),
            true);
}

void ShareSelectorTooltip::setHideDelayForTests(int ms) { hideDelayMs = ms; }

void ShareSelectorTooltip::setPreviewTarget(QObject* target) {
    if (target != m_PreviewTarget) {
        m_PreviewTarget = target;
        emit previewTargetChanged(target);
        emit imageUrlChanged();
    }
    m_HideTimer.start();
}

QString ShareSelectorTooltip::getImageUrl() const {
    const QString url = QString::fromLatin1(kTemplate);
    if (auto* scraper = qobject_cast<PyraClient::ScrapingObject*>(m_PreviewTarget.data())) {
        const bool application = scraper->getType() == PyraClient::ScrapingObject::Application;
        return url.arg(application ? QStringLiteral("applications") : QStringLiteral("displays"))
            .arg(scraper->getScrapingTarget());
    }
    if (auto* window = qobject_cast<PyraClient::WindowInformationObject*>(m_PreviewTarget.data()))
        return url.arg(QStringLiteral("windows")).arg(window->getWindowId());
    return url;
}

void ShareSelectorTooltip::setAeroEnabled(bool enabled) {
    if (enabled == m_AeroEnabled) return;
    m_AeroEnabled = enabled;
    emit aeroEnabledChanged();
}

QPoint ShareSelectorTooltip::offsetFromPointer(QPoint c, QSize size, const QRect& area) {
    const int w = size.width();
    const int h = size.height();
    const int relX = c.x() > area.left() ? c.x() - area.left() : c.x();
    const int relY = c.y() > area.top() ? c.y() - area.top() : c.y();
    int dx = 5;
    int dy = 0;
    if (relX + w + 5 > area.width()) {
        if (relX - w - 5 >= 5) {
            dx = -(w + 5);
        } else {
            dx = 5 - relX;
            dy = 5;
        }
    }
    if (relY + dy + h > area.height()) dy = -(dy + h);
    return QPoint(dx, dy);
}

void ShareSelectorTooltip::reposition() {
    const QPoint pointer = QCursor::pos();
    QScreen* display = screen();
    const QRect area = display ? display->availableGeometry() : QRect();
    setPosition(pointer + offsetFromPointer(pointer, size(), area));
}

}  // namespace QML
