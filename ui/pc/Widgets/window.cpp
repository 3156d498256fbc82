#include "ui/pc/Widgets/window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QMenu>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/corlen/settings.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Utils/windowmanager.h"
#include "ui/pc/application.h"

namespace {

QMenu* dockMenu() {
    auto* application = qobject_cast<Application*>(QCoreApplication::instance());
    if (!application || !application->getMenuActionProvider()) return nullptr;
    return application->getMenuActionProvider()->getDockMenu();
}

}  // namespace

namespace Widgets {

Window::Window(QWidget* parent, bool alwaysOnTop, bool) : Utils::WidgetHelpInterface(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    bool onTop = alwaysOnTop;
    if (!onTop) {
        Corlen::Settings settings(Corlen::Settings::User);
        onTop = settings.value(QStringLiteral("mainWindow/alwaysontop"), false).toBool();
    }
    if (onTop) setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setWindowIcon(QApplication::windowIcon());
    setWindowTitle(QStringLiteral("Give Me a Name"));
    const QRect screen = Utils::WindowManager::activeScreenRect();
    if (!screen.isEmpty()) setMaximumSize(screen.size());
}

Window::~Window() {
    if (QMenu* menu = dockMenu())
        if (m_DockAction) menu->removeAction(m_DockAction);
}

bool Window::handleClose() { return true; }

void Window::setTitle(const QString& title) {
    setWindowTitle(title);
    setWindowIconText(title);
    QMenu* menu = dockMenu();
    if (!menu) return;
    if (!m_DockAction) {
        m_DockAction = new QAction(this);
        menu->addAction(m_DockAction);
        connect(m_DockAction, SIGNAL(triggered()), this, SLOT(showAndActivate()));
    }
    m_DockAction->setText(title);
}

void Window::setAlwaysOnTop(bool onTop) {
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (wasVisible) show();
}

void Window::showAndActivate() {
    show();
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

void Window::setCanMinimize(bool on) {
    setWindowFlag(Qt::CustomizeWindowHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, on);
}

void Window::setCanMaximize(bool on) {
    setWindowFlag(Qt::CustomizeWindowHint, true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, on);
}

void Window::setResizable(bool on) {
    if (layout())
        layout()->setSizeConstraint(on ? QLayout::SetDefaultConstraint : QLayout::SetFixedSize);
    setCanMaximize(on);
    repaint();
}

void Window::closeEvent(QCloseEvent* event) {
    if (handleClose())
        event->accept();
    else
        event->ignore();
}

}  // namespace Widgets

PopupWindow::PopupWindow(bool alwaysOnTop, QWidget* parent)
    : Widgets::Window(parent, alwaysOnTop, true) {
    setObjectName(QStringLiteral("popupWindow"));
    resize(106, 64);
    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    popupControlLayout = new QHBoxLayout();
    popupControlLayout->setSpacing(0);
    popupControlLayout->addItem(new QSpacerItem(0, 20, QSizePolicy::Maximum, QSizePolicy::Minimum));
    popupContentsLayout = new QVBoxLayout();
    popupContentsLayout->setSpacing(0);
    popupContentsLayout->setSizeConstraint(QLayout::SetNoConstraint);
    const int top = style()->pixelMetric(QStyle::PM_LayoutTopMargin);
    popupContentsLayout->setContentsMargins(5, top, 5, 5);
    popupControlLayout->addLayout(popupContentsLayout);
    popupControlLayout->addItem(new QSpacerItem(0, 20, QSizePolicy::Maximum, QSizePolicy::Minimum));
    verticalLayout->addLayout(popupControlLayout);
    verticalLayout->setStretch(0, 1);
    setResizable(true);
}

PopupWindow::PopupWindow(const QString& title, QWidget* contents, bool alwaysOnTop,
                         QWidget* parent)
    : PopupWindow(alwaysOnTop, parent) {
    setTitle(title);
    setContents(contents, 0);
}

void PopupWindow::setTitle(const QString& title, bool) { Widgets::Window::setTitle(title); }

void PopupWindow::setContents(QWidget* contents, int spacing) {
    while (QLayoutItem* item = popupContentsLayout->takeAt(0)) delete item;
    popupContentsLayout->addWidget(contents, 0);
    if (spacing > 0)
        popupContentsLayout->addItem(
            new QSpacerItem(1, spacing, QSizePolicy::Fixed, QSizePolicy::Fixed));
}

void PopupWindow::zeroContentMargins() { popupContentsLayout->setContentsMargins(0, 0, 0, 0); }

void PopupWindow::changeEvent(QEvent* event) { Widgets::Window::changeEvent(event); }
