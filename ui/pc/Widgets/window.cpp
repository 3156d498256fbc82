#include "ui/pc/Widgets/window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QMenu>
#include <QShortcut>
#include <QShowEvent>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

#include "ovra/core/assert.h"
#include "platform/corlen/settings.h"
#include "platform/mac/dock.h"
#include "ui/pc/Utils/Menu/menu_bar_handler.h"
#include "ui/pc/Utils/application_menu.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/text_field_actions_handler.h"
#include "ui/pc/Utils/widget_text_editing_adapter.h"
#include "ui/pc/Utils/windowmanager.h"
#include "ui/pc/application.h"

OVRA_LOG_SOURCE("ui/pc/Widgets/window")

namespace Widgets {

Window::Window(QWidget* parent, bool alwaysOnTop, bool registerWindow)
    : Utils::WidgetHelpInterface(parent) {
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
    addWindowShortcuts();
    if (registerWindow)
        if (auto* application = qobject_cast<Application*>(QCoreApplication::instance()))
            application->getWindowManager().registerWindow(this);
    Utils::WindowManager::positionWindowToActiveScreen(this);
}

Window::~Window() {
    if (QMenu* menu = Utils::applicationDockMenu())
        if (m_DockAction) menu->removeAction(m_DockAction);
}

void Window::addWindowShortcuts() {
    using Utils::KeyboardShortcuts;
    Providers::MenuActionProvider* provider = Utils::applicationMenuActionProvider();
    for (const Utils::ApplicationShortcut& entry : Utils::applicationShortcuts()) {
        auto* shortcut = new QShortcut(KeyboardShortcuts::getShortcut(entry.shortcut), this);
        shortcut->setContext(Qt::WindowShortcut);
        QAction* action = provider ? provider->getAction(entry.action) : nullptr;
        // Without the action the window simply lacks that shortcut: nothing
        // failed, so nothing is logged.
        if (!action) continue;
        PONDREL_CONNECT_CHECK(4, connect(shortcut, SIGNAL(activated()), action, SIGNAL(triggered())));
    }
    auto* close = new QShortcut(KeyboardShortcuts::getShortcut(KeyboardShortcuts::sCloseWindow),
                                this);
    close->setContext(Qt::WindowShortcut);
    PONDREL_CONNECT_CHECK(3, connect(close, SIGNAL(activated()), this, SLOT(close())));
}

bool Window::handleClose() { return true; }

void Window::setTitle(const QString& title) {
    setWindowTitle(title);
    setWindowIconText(title);
    QMenu* menu = Utils::applicationDockMenu();
    if (!menu) return;
    if (!m_DockAction) {
        m_DockAction = new QAction(this);
        menu->addAction(m_DockAction);
        PONDREL_CONNECT_CHECK(
            3, connect(m_DockAction, SIGNAL(triggered()), this, SLOT(showAndActivate())));
    }
    m_DockAction->setText(title);
    QtMac::setDockMenu(menu);
}

Utils::TextFieldActionsHandler* Window::getCreateTextFieldActionsHandler() {
    if (!m_TextFieldActionsHandler)
        m_TextFieldActionsHandler = new Utils::TextFieldActionsHandler(this);
    return m_TextFieldActionsHandler;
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

void Window::showEvent(QShowEvent* event) {
    Utils::WidgetHelpInterface::showEvent(event);
    if (!event->spontaneous()) activateWindow();
}

void Window::closeEvent(QCloseEvent* event) {
    if (handleClose())
        event->accept();
    else
        event->ignore();
}

void Window::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        Utils::MenuBarHandler* handler = Utils::MenuBarHandler::getApplicationHandler();
        OVRA_ASSERT_RETURN(handler);
        OVRA_DEBUG << this << " is active window: " << isActiveWindow()
                   << " handler: " << m_TextFieldActionsHandler;
        handler->setWindowAndTextFieldHandler(this, m_TextFieldActionsHandler, isActiveWindow());
    }
    Utils::WidgetHelpInterface::changeEvent(event);
}

}  // namespace Widgets

PopupWindow::PopupWindow(bool alwaysOnTop, QWidget* parent)
    : Widgets::Window(parent, alwaysOnTop, true) {
    setObjectName(QStringLiteral("popupWindow"));
    resize(106, 64);
    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    popupControlLayout = new QHBoxLayout();
    popupControlLayout->setObjectName(QStringLiteral("popupControlLayout"));
    popupControlLayout->setSpacing(0);
    popupControlLayout->addItem(new QSpacerItem(0, 20, QSizePolicy::Maximum, QSizePolicy::Minimum));
    popupContentsLayout = new QVBoxLayout();
    popupContentsLayout->setObjectName(QStringLiteral("popupContentsLayout"));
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
    Utils::TextEditingAdapter::createAdapters(contents, getCreateTextFieldActionsHandler());
}

void PopupWindow::zeroContentMargins() { popupContentsLayout->setContentsMargins(0, 0, 0, 0); }

void PopupWindow::changeEvent(QEvent* event) { Widgets::Window::changeEvent(event); }
