#include "ui/pc/Utils/Menu/current_communications_handler.h"

#include <QEvent>

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/utils/property_notifier.h"
#include "ui/pc/Utils/Menu/menu_bar_handler.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/communications_window_manager.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/functor.h"
#include "ui/pc/Utils/language_change.h"
#include "ui/pc/libqml/components/communications_window.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Menu/current_communications_handler")

namespace Utils {

namespace {
constexpr int kTitleLimit = 60;
}

CurrentCommunicationsHandler::CurrentCommunicationsHandler(
    Menu::MenuModel* menu, const MenuActionStore& store, const CommunicationsWindowManager* manager,
    const Corlen::Controllers::CommsSessionController* commsSessionCtrl, QObject* parent)
    : QObject(parent), m_Menu(menu), m_CommsWindowManager(manager), m_Controller(commsSessionCtrl) {
    OVRA_INFO << "CurrentCommunicationsHandler created " << this;
    OVRA_ASSERT_RETURN(m_CommsWindowManager);
    OVRA_ASSERT_RETURN(commsSessionCtrl);
    for (QML::CommunicationsWindow* window : manager->getCommunicationWindows())
        createMenuItem(window);
    PONDREL_CONNECT_CHECK(
        3, connect(commsSessionCtrl,
                   SIGNAL(sessionCreated(Corlen::Controllers::CommunicationSession*, bool)), this,
                   SLOT(onSessionCreated(Corlen::Controllers::CommunicationSession*))));
    Menu::MenuItem* title = store.getMenuItem(MenuBar::TextId::EActiveCommunications);
    if (!title) return;
    auto* notifier =
        new Corlen::Utils::PropertyNotifier(this, "sectionTitle", QMetaType::QString, title);
    new Corlen::Utils::PropertySetter(title, "text", notifier, notifier);
    QObjectLanguageChange::Subscribe(this);
}

CurrentCommunicationsHandler::~CurrentCommunicationsHandler() {
    OVRA_INFO << "CurrentCommunicationsHandler destroyed " << this;
}

const CommunicationsWindowManager* CurrentCommunicationsHandler::getManager() const {
    return m_CommsWindowManager;
}

const Corlen::Controllers::CommsSessionController* CurrentCommunicationsHandler::getController()
    const {
    return m_Controller;
}

QString CurrentCommunicationsHandler::getSectionTitle() const {
    return m_Sessions.isEmpty() ? tr("No active communications") : tr("Active communications");
}

void CurrentCommunicationsHandler::createMenuItem(QML::CommunicationsWindow* wnd) {
    OVRA_INFO << "createMenuItem " << wnd;
    OVRA_ASSERT_RETURN(m_Menu);
    OVRA_ASSERT_RETURN(wnd);
    PONDREL_CONNECT_CHECK(3, connect(wnd, SIGNAL(aboutToBeDestroyed()), this,
                                     SLOT(onWindowDestroyed())));
    const MenuBarHandler* handler = wnd->getMenuBarHandler();
    OVRA_ASSERT_RETURN(handler);
    Menu::MenuItem* entry = m_Menu->createItem(QString());
    m_WindowItems.insert(wnd, entry);
    QPointer<QML::CommunicationsWindow> window = wnd;
    Functor::connectAndExec(
        [entry, window] {
            if (window)
                entry->setText(MenuBarHandler::limitTextLength(window->getTitle(), kTitleLimit, 0));
        },
        entry, wnd, SIGNAL(windowTitle2Changed()));
    const Menu::MenuItem* commsMenuItem = handler->getMenuItem(MenuBar::MenuId::ECommunication);
    OVRA_ASSERT_RETURN(commsMenuItem);
    entry->setMenuModel(commsMenuItem->getMenuModel());
    m_Menu->addMenuItem(entry, -1);
}

void CurrentCommunicationsHandler::onSessionCreated(Corlen::Controllers::CommunicationSession* sess) {
    OVRA_INFO << "onSessionCreated " << sess;
    OVRA_ASSERT_RETURN(m_CommsWindowManager);
    createMenuItem(m_CommsWindowManager->getCommunicationWindow(sess));
    m_Sessions.append(sess);
    PONDREL_CONNECT_CHECK(3, connect(sess, SIGNAL(aboutToBeDestroyed()), this,
                                     SLOT(onSessionDestroyed())));
    if (m_Sessions.size() == 1) emit sectionTitleChanged();
}

void CurrentCommunicationsHandler::onSessionDestroyed() {
    QObject* session = sender();
    OVRA_INFO << "onSessionDestroyed " << session;
    m_Sessions.removeAll(session);
    if (m_Sessions.isEmpty()) emit sectionTitleChanged();
}

void CurrentCommunicationsHandler::onWindowDestroyed() {
    QObject* window = sender();
    OVRA_INFO << "onWindowDestroyed " << window;
    Menu::MenuItem* entry = m_WindowItems.take(window);
    if (!entry) return;
    if (m_Menu) m_Menu->removeMenuItem(entry);
    entry->deleteLater();
}

bool CurrentCommunicationsHandler::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) emit sectionTitleChanged();
    return QObject::event(event);
}

}  // namespace Utils
