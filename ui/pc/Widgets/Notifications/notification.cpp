#include "ui/pc/Widgets/Notifications/notification.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QTimer>
#include <QVBoxLayout>

namespace Widgets {
namespace Notifications {

Base::Base(int timeout) : QWidget(nullptr), m_CloseTimer(new QTimer(this)), m_Timeout(timeout) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_MacAlwaysShowToolWindow);
    connect(m_CloseTimer, SIGNAL(timeout()), this, SLOT(close()));
    m_CloseTimer->start(m_Timeout);
}

QString Base::addTr(QObject* target, const QString& text) {
    m_Translations.insert(target, text);
    return text;
}

bool Base::applyTr(QObject* target, QString& current, const QString& translated) const {
    const auto recorded = m_Translations.constFind(target);
    if (recorded == m_Translations.constEnd() || *recorded != current) return false;
    current = translated;
    return true;
}

void Base::enterEvent(QEvent* event) {
    m_CloseTimer->stop();
    QWidget::enterEvent(event);
}

void Base::leaveEvent(QEvent* event) {
    m_CloseTimer->start(m_Timeout);
    QWidget::leaveEvent(event);
}

// Through the style, so that style sheets reach the frameless window.
void Base::paintEvent(QPaintEvent*) {
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void Base::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void Base::closeEvent(QCloseEvent* event) {
    m_CloseTimer->stop();
    emit closed(this);
    event->accept();
}

Notification::Notification(int timeout)
    : Base(timeout), m_Icon(new QLabel(this)), m_Text(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    auto* close = new QPushButton(this);
    close->setObjectName(QStringLiteral("notificationCloseButton"));
    close->setEnabled(true);
    layout->addWidget(close, 0, Qt::AlignRight);
    auto* row = new QHBoxLayout;
    row->addWidget(m_Icon);
    row->addWidget(m_Text);
    layout->addLayout(row);
    connect(close, SIGNAL(clicked()), this, SLOT(close()));
}

void Notification::setType(Widgets::Notifications::Type type) {
    m_Type = type;
    m_Icon->setPixmap(QPixmap());
}

void Notification::setText(const QString& text) { m_Text->setText(text); }

void Notification::mousePressEvent(QMouseEvent* event) {
    event->accept();
    close();
}

}  // namespace Notifications
}  // namespace Widgets
