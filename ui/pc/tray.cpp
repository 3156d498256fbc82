#include "ui/pc/tray.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>

#include "ovra/core/log.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/program_icon.h"

OVRA_LOG_SOURCE("ui/pc/tray")

Tray::Tray(QAction* first, QAction* second, QAction* third, QAction* fourth, QObject* parent)
    : QObject(parent),
      m_TrayIcon(new QSystemTrayIcon(this)),
      m_Menu(new QMenu()),
      m_First(first),
      m_Second(second),
      m_Third(third),
      m_Fourth(fourth) {
    buildMenu();
    retranslate();
    m_Menu->setWindowOpacity(0.9);
    m_TrayIcon->setContextMenu(m_Menu);
    PONDREL_CONNECT_CHECK(3, connect(m_TrayIcon, &QSystemTrayIcon::activated, this, &Tray::activated));
    reloadIcon();
    m_TrayIcon->show();
}

Tray::~Tray() { delete m_Menu; }

void Tray::addMenu(QMenu* menu) {
    m_SessionMenus << menu;
    buildMenu();
}

void Tray::removeMenu(QMenu* menu) {
    if (m_SessionMenus.removeAll(menu) > 0) buildMenu();
}

void Tray::clearMenus() {
    m_SessionMenus.clear();
    buildMenu();
}

void Tray::retranslate() { m_TrayIcon->setToolTip(QCoreApplication::applicationName()); }

void Tray::reloadIcon() {
    QPixmap pixmap;
    if (pixmap.load(Utils::programIconPath())) m_TrayIcon->setIcon(QIcon(pixmap));
}

void Tray::activated(QSystemTrayIcon::ActivationReason ar) {
    if (ar == QSystemTrayIcon::DoubleClick && m_Fourth) m_Fourth->trigger();
}

void Tray::buildMenu() {
    m_Menu->clear();
    for (const QPointer<QMenu>& menu : m_SessionMenus) {
        if (!menu) continue;
        m_Menu->addMenu(menu);
        m_Menu->addSeparator();
    }
    for (QAction* action : {m_Fourth.data(), m_Third.data()}) {
        if (!action) continue;
        m_Menu->addAction(action);
        m_Menu->addSeparator();
    }
    if (m_First) m_Menu->addAction(m_First);
    if (m_Second) m_Menu->addAction(m_Second);
}
