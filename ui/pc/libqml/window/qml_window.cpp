#include "ui/pc/libqml/window/qml_window.h"

#include <QAction>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QTimer>
#include <QtDebug>

#include "ovra/core/assert.h"
#include "platform/corlen/settings.h"
#include "platform/mac/dock.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Utils/Menu/keyboard_shortcuts.h"
#include "ui/pc/Utils/Menu/menu_bar_handler.h"
#include "ui/pc/Utils/application_menu.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/functor.h"
#include "ui/pc/Utils/mac_helper.h"
#include "ui/pc/Utils/shared_qml_engine.h"
#include "ui/pc/Utils/text_field_actions_handler.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/qml_helper.h"
#include "ui/pc/libqml/style.h"

OVRA_LOG_SOURCE("ui/pc/libqml/window/qml_window")

namespace QML {
namespace {

constexpr int kFullScreenDelayMs = 100;

}  // namespace

Window::Window(bool alwaysOnTop, bool keepDockMenuEntry, bool applicationShortcuts,
               QWindow* parent)
    : Utils::QmlHelpInterface(parent),
      m_Context(new QQmlContext(engine() ? engine()->rootContext() : nullptr)),
      m_QmlHelper(new QmlHelper(this)),
      m_AlwaysOnTop(alwaysOnTop),
      m_KeepDockMenuEntry(keepDockMenuEntry) {
    installEventFilter(this);

    if (applicationShortcuts) {
        using Utils::KeyboardShortcuts;
        Providers::MenuActionProvider* provider = Utils::applicationMenuActionProvider();
        for (const Utils::ApplicationShortcut& entry : Utils::applicationShortcuts()) {
            QPointer<QAction> action = provider ? provider->getAction(entry.action) : nullptr;
            addShortcut(KeyboardShortcuts::getShortcut(entry.shortcut),
                        new Utils::Functor(
                            [action] {
                                if (action) action->trigger();
                            },
                            this));
        }
    }
    addShortcut(Utils::KeyboardShortcuts::getShortcut(Utils::KeyboardShortcuts::sCloseWindow),
                new Utils::Functor([this] { close(); }, this));

    const bool storedOnTop = Corlen::Settings(Corlen::Settings::User)
                                 .value(QStringLiteral("mainWindow/alwaysontop"), false)
                                 .toBool();
    if (alwaysOnTop || storedOnTop)
        QMetaObject::invokeMethod(this, "setAlwaysOnTop", Qt::QueuedConnection, Q_ARG(bool, true));

    setIcon(QGuiApplication::windowIcon());
    setResizeMode(QQuickView::SizeRootObjectToView);
    setFlag(Qt::WindowMinimizeButtonHint);
    if (m_Context) m_Context->setContextObject(this);

    PONDREL_CONNECT_CHECK(3, connect(this, SIGNAL(resizableChanged()), this, SLOT(setMinMaxSizes())));
    if (QScreen* display = screen())
        PONDREL_CONNECT_CHECK(
            3, connect(display, SIGNAL(geometryChanged(QRect)), this, SLOT(setMinMaxSizes())));
    PONDREL_CONNECT_CHECK(
        3, connect(this, SIGNAL(sceneGraphError(QQuickWindow::SceneGraphError, QString)), this,
                   SLOT(onSceneGraphError(QQuickWindow::SceneGraphError, QString))));
}

Window::~Window() {
    if (m_CurrentMenu) m_CurrentMenu->close();
    if (QQmlEngine* shared = engine())
        for (const QString& id : qAsConst(m_ImageProviderIds)) shared->removeImageProvider(id);
    if (m_Context) m_Context->deleteLater();
}

bool Window::loadQML(const QString& path, bool resizeToContent) {
    const QUrl url = QUrl::fromUserInput(path);
    auto* component = new QQmlComponent(engine(), url, this);
    if (component->isError()) {
        qDebug().noquote() << component->errorString();
        for (const QQmlError& error : component->errors()) qDebug().noquote() << error.toString();
        delete component;
        return false;
    }
    QObject* root = component->create(m_Context);
    if (!root) {
        delete component;
        return false;
    }
    root->setParent(this);
    // The view sizes its root to itself as soon as it holds it, so the
    // content's own size is read before.
    const auto* rootItem = qobject_cast<QQuickItem*>(root);
    const QSizeF contentSize = rootItem ? QSizeF(rootItem->width(), rootItem->height()) : QSizeF();
    setContent(url, component, root);
    if (!resizeToContent) return true;

    OVRA_ASSERT_RETURN_VALUE(rootObject(), false);
    const QSize minimum = componentMinimumSize();
    QSize size(static_cast<int>(contentSize.width()), static_cast<int>(contentSize.height()));
    if (size.width() <= 0 || size.height() <= 0)
        size = minimum;
    else
        size = size.expandedTo(minimum);
    resize(size);
    setMinimumSize(componentMinimumSize());
    setMaximumSize(componentMaximumSize());
    return true;
}

void Window::setContextProperty(const QString& name, QObject* value) {
    if (m_Context) m_Context->setContextProperty(name, value);
}

void Window::addImageProvider(const QString& id, QQmlImageProviderBase* provider) {
    if (QQmlEngine* shared = engine()) shared->addImageProvider(id, provider);
    m_ImageProviderIds << id;
}

void Window::addShortcut(const QKeySequence& sequence, Utils::Functor* functor) {
    if (m_Shortcuts.contains(sequence)) return;
    m_Shortcuts.insert(sequence, functor);
}

Utils::TextFieldActionsHandler* Window::setTextFieldActionsHandler(
    Utils::TextFieldActionsHandler* handler) {
    m_TextFieldHandler = handler ? handler : new Utils::TextFieldActionsHandler(this);
    return m_TextFieldHandler;
}

void Window::setFullscreen(bool on) {
    if (on == isFullScreen()) return;
    QTimer::singleShot(kFullScreenDelayMs, this, &Window::changeFullScreenState);
}

bool Window::isFullScreen() const { return windowState() & Qt::WindowFullScreen; }

void Window::makeFrameless() { setFlags(flags() | Qt::FramelessWindowHint); }

void Window::setAltPressed(bool pressed) {
    if (pressed == m_AltPressed) return;
    m_AltPressed = pressed;
    emit altPressedChanged();
}

QObject* Window::getQmlHelper() const { return m_QmlHelper; }

QObject* Window::getVorqStyle() const { return Style::instance(); }

QSize Window::boundSizeToLimit(QSize original, QSize limit) {
    return original.scaled(limit, Qt::KeepAspectRatio);
}

QString Window::elideToFitWithOtherText(QString textToElide, QFont font, int elideMode,
                                        QString otherText, QFont otherFont, int totalWidth) {
    const int room = totalWidth - QFontMetrics(otherFont).horizontalAdvance(otherText);
    return QFontMetrics(font).elidedText(textToElide, static_cast<Qt::TextElideMode>(elideMode),
                                         room);
}

int Window::calcTextWidth(QString text, QFont font) {
    return QFontMetrics(font).horizontalAdvance(text);
}

void Window::setTitle(const QString& title) {
    QQuickView::setTitle(title);
    m_Title = title;
    if (m_DockEntry) m_DockEntry->setText(title);
    emit windowTitle2Changed();
}

QString Window::getTitle() const { return title(); }

void Window::showAndActivate() { showAndActivateSteps(); }

void Window::doShowAndActivate(bool) { showAndActivateSteps(); }

void Window::showAndActivateSteps() {
    if (!isVisible()) show();
    if (windowState() & Qt::WindowMinimized) showNormal();
    raise();
    requestActivate();
}

bool Window::setAlwaysOnTop(bool onTop) {
    if (!Utils::WindowHandler::setTopMost(static_cast<unsigned int>(winId()), onTop)) return false;
    if (onTop != m_AlwaysOnTop) {
        m_AlwaysOnTop = onTop;
        emit alwaysOnTopChanged(onTop);
    }
    return true;
}

bool Window::handleClose() { return true; }

QSize Window::componentMinimumSize() const { return QSize(-1, -1); }

QSize Window::componentMaximumSize() const { return QSize(16777215, 16777215); }

void Window::setMinMaxSizes() {
    setMinimumSize(componentMinimumSize());
    setMaximumSize(componentMaximumSize());
}

void Window::openMenu(QMenu* menu, QPoint pos, bool deleteOnClose) {
    if (!menu) {
        OVRA_ERROR << "null menu";
        return;
    }
    if (menu->isEmpty()) {
        OVRA_ERROR << "empty menu";
        if (deleteOnClose) delete menu;
        return;
    }
    const QPoint at = pos.isNull() ? QCursor::pos() : mapToGlobal(pos);
    if (deleteOnClose) connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    menu->popup(at);
    m_CurrentMenu = menu;
    connect(menu, &QMenu::aboutToHide, this, &Window::disconnectMenuClosingSignals);
    disconnectMenuClosingSignals();
    m_MenuClosing << connect(this, &QWindow::xChanged, this, &Window::closeCurrentMenu)
                  << connect(this, &QWindow::yChanged, this, &Window::closeCurrentMenu)
                  << connect(this, &QWindow::widthChanged, this, &Window::closeCurrentMenu)
                  << connect(this, &QWindow::heightChanged, this, &Window::closeCurrentMenu);
}

void Window::changeFullScreenState() {
    const bool wasFullScreen = isFullScreen();
    hide();
    if (wasFullScreen)
        showNormal();
    else
        showFullScreen();
    emit isFullscreenChanged();
}

void Window::closeCurrentMenu() {
    if (m_CurrentMenu) m_CurrentMenu->close();
}

void Window::disconnectMenuClosingSignals() {
    for (const QMetaObject::Connection& connection : qAsConst(m_MenuClosing)) disconnect(connection);
    m_MenuClosing.clear();
}

void Window::onSceneGraphError(QQuickWindow::SceneGraphError error, QString message) {
    OVRA_ERROR << "Error rendering window content: " << message;
    if (error != QQuickWindow::ContextNotAvailable) return;
    if (auto* application = qobject_cast<Application*>(QCoreApplication::instance()))
        application->handleWindowContextFailure();
}

bool Window::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::WindowStateChange: closeCurrentMenu(); break;
        case QEvent::FocusIn: updateMenuBarHandler(); break;
        case QEvent::FocusOut:
            // Without a window manager the keyboard goes to the opened menu
            // itself: that is no reason to close it.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) closeCurrentMenu();
            updateMenuBarHandler();
            break;
        case QEvent::Close:
            if (handleClose()) {
                event->accept();
                deleteLater();
            } else {
                event->ignore();
                return true;
            }
            break;
        case QEvent::LanguageChange:
            emit languageChanged();
            event->accept();
            break;
        default: break;
    }
    return QQuickView::event(event);
}

bool Window::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence sequence(static_cast<int>(key->modifiers()) | key->key());
        const QPointer<Utils::Functor> functor = m_Shortcuts.value(sequence);
        if (functor) QMetaObject::invokeMethod(functor, "exec", Qt::QueuedConnection);
    }
    return QQuickView::eventFilter(object, event);
}

void Window::resizeEvent(QResizeEvent* event) {
    const QSize minimum = minimumSize();
    const QSize asked = event->size();
    if (asked.width() < minimum.width() || asked.height() < minimum.height())
        resize(asked.expandedTo(minimum));
    QQuickView::resizeEvent(event);
    emit sizeChanged();
}

void Window::showEvent(QShowEvent* event) {
    QMenu* dock = Utils::applicationDockMenu();
    if (!m_Title.isEmpty() && dock) {
        if (!m_DockEntry) {
            m_DockEntry = new QAction(m_Title, this);
            PONDREL_CONNECT_CHECK(
                4, connect(m_DockEntry, SIGNAL(triggered()), this, SLOT(showAndActivate())));
            QtMac::setDockMenu(dock);
        }
        dock->removeAction(m_DockEntry);
        dock->addAction(m_DockEntry);
    }
    QQuickView::showEvent(event);
}

void Window::hideEvent(QHideEvent* event) {
    if (!m_KeepDockMenuEntry && m_DockEntry)
        if (QMenu* dock = Utils::applicationDockMenu()) dock->removeAction(m_DockEntry);
    QQuickView::hideEvent(event);
}

void Window::updateMenuBarHandler() {
    Utils::MenuBarHandler* handler = Utils::MenuBarHandler::getApplicationHandler();
    if (!handler) return;
    OVRA_DEBUG << "window " << this << " active " << isActive() << " text field handler "
               << m_TextFieldHandler;
    handler->setWindowAndTextFieldHandler(this, m_TextFieldHandler, isActive());
}

}  // namespace QML
