/*
 * Runs the life of one tool tip window with two single-shot timers. A show request stores the text
 * and display time and starts the show timer; when that fires, the view is placed at the pointer,
 * shown, and the hide timer takes over. Hiding stops both timers, so no pending timeout can bring
 * the view back. The three showToolTip overloads all end in the one with three arguments.
 */
#include "ui/pc/libqml/items/qml_tool_tip.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace QML {
namespace {

constexpr int kDefaultDelay = 500;
const QPoint kAway(-10000, -10000);

// How long a text stays when no display time was asked for.
int automaticDisplayTime(const QString& text) {
    // In milliseconds: 100 characters stay 10000, 101 stay 101 * 40 + 6000 = 10040, so there is no
    // visible jump at the limit.
    return text.size() <= 100 ? 10000 : text.size() * 40 + 6000;
}

}  // namespace

ToolTipView::ToolTipView() : Window(false, false, true, nullptr) {
    setResizeMode(QQuickView::SizeViewToRootObject);
    setFlags(flags() | Qt::ToolTip | Qt::WindowDoesNotAcceptFocus);
}

void ToolTipView::setText(const QString& text) {
    if (text == m_Text) return;
    m_Text = text;
    emit textChanged();
}

QmlToolTip::QmlToolTip(QQuickItem* parent)
    : QQuickItem(parent),
      m_View(new ToolTipView),
      m_ShowTimer(new QTimer(this)),
      m_HideTimer(new QTimer(this)) {
    m_ShowTimer->setObjectName(QStringLiteral("showTimer"));
    m_HideTimer->setObjectName(QStringLiteral("hideTimer"));
    m_ShowTimer->setSingleShot(true);
    m_HideTimer->setSingleShot(true);
    connect(m_ShowTimer, &QTimer::timeout, this, &QmlToolTip::showTimerTimeout);
    connect(m_HideTimer, &QTimer::timeout, this, &QmlToolTip::hideTimerTimeout);
    m_View->loadQML(QStringLiteral("qrc:/windows/ToolTip/ToolTipContent.qml"), true);
}

QmlToolTip::~QmlToolTip() {
    // The view is a window without a parent, so it is deleted here; the timers are children of
    // this item and go with it.
    delete m_View;
}

void QmlToolTip::showToolTip(QString text, int showAfterMsec, int msecDisplayTime) {
    if (text != m_View->text()) m_View->setText(text);
    m_DisplayTime = msecDisplayTime;
    if (!m_View->text().isEmpty()) {
        // Starting a timer that already runs restarts it, so a newer request replaces the delay of
        // an older one.
        m_ShowTimer->start(showAfterMsec);
    } else {
        // An empty tool tip never appears, also from a show already pending.
        m_ShowTimer->stop();
        m_View->hide();
    }
}

void QmlToolTip::showToolTip(QString text, int showAfterMsec) {
    showToolTip(text, showAfterMsec, 0);
}

void QmlToolTip::showToolTip(QString text) {
    showToolTip(text, kDefaultDelay, 0);
}

void QmlToolTip::hideToolTip() {
    m_ShowTimer->stop();
    m_HideTimer->stop();
    m_View->hide();
    // The hidden window is also parked far off every usual screen position; showTimerTimeout
    // places it again before showing it.
    m_View->setPosition(kAway);
}

void QmlToolTip::hideTimerTimeout() {
    hideToolTip();
}

void QmlToolTip::showTimerTimeout() {
    m_View->setPosition(getToolTipPosition());
    m_View->show();
    m_View->raise();
    // A display time below 1, such as the 0 passed by the shorter overloads, selects the automatic
    // time.
    m_HideTimer->start(m_DisplayTime >= 1 ? m_DisplayTime : automaticDisplayTime(m_View->text()));
}

QPoint QmlToolTip::getToolTipPosition() const {
    const QPoint pointer = QCursor::pos();
    const QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const int width = m_View->width();
    const int height = m_View->height();
    // The pointer is made relative to the available area: at x = 2000 on a screen starting at 1920
    // it is 80.
    const int rx = pointer.x() > available.left() ? pointer.x() - available.left() : pointer.x();
    const int ry = pointer.y() > available.top() ? pointer.y() - available.top() : pointer.y();
    // With an available width of 1920, a view 200 wide and the pointer at 1800, 1800 + 202 exceeds
    // 1920, so the view moves by -202 and ends left of the pointer.
    const int dx = rx + width + 2 > available.width() ? -(width + 2) : 2;
    const int dy = ry + height + 16 > available.height() ? -(height + 16) : 16;
    return QCursor::pos() + QPoint(dx, dy);
}

void QmlToolTip::workaroundToRemoveGhostTooltip() {
    m_View->setPosition(kAway);
}

}  // namespace QML
