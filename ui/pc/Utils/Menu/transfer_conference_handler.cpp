#include "ui/pc/Utils/Menu/transfer_conference_handler.h"

#include "ovra/core/assert.h"
#include "platform/corlen/actions/action.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/utils/meta_functor.h"
#include "platform/corlen/utils/property_notifier.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/aggregation_enabler.h"
#include "ui/pc/Utils/communications_window_manager.h"
#include "ui/pc/Utils/connect_check.h"
#include "platform/corlen/actions/provider.h"
#include "ui/pc/libqml/components/communications_window.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Menu/transfer_conference_handler")

using Corlen::Controllers::CommsSessionController;
using Corlen::Controllers::CommunicationSession;

namespace Utils {

TransferConferenceHandler::TransferConferenceHandler(
    Menu::MenuModel* menu, bool transfer, const QString& ownIdentity,
    const CommunicationsWindowManager* windowManager, CommsSessionController* controller,
    CommunicationSession* session, QObject* parent)
    : QObject(parent),
      m_Menu(menu),
      m_Session(session),
      m_CommsSessionController(controller),
      m_CommsWindowManager(windowManager),
      m_Transfer(transfer),
      m_OwnIdentity(ownIdentity) {
    OVRA_INFO << this << " session: " << session;
    OVRA_ASSERT_RETURN(m_Menu);
    OVRA_ASSERT_RETURN(m_Session);
    OVRA_ASSERT_RETURN(m_CommsSessionController);
    OVRA_ASSERT_RETURN(m_CommsWindowManager);

    connectToSession(m_Session);
    for (CommunicationSession* other : m_CommsSessionController->commsList())
        if (other != m_Session) onSessionCreated(other);

    PONDREL_CONNECT_CHECK(3, connect(controller, &CommsSessionController::sessionCreated, this,
                                     &TransferConferenceHandler::onSessionCreated));
    PONDREL_CONNECT_CHECK(3, connect(controller, &CommsSessionController::sessionRemoved, this,
                                     &TransferConferenceHandler::onSessionRemoved));
    PONDREL_CONNECT_CHECK(3, connect(controller, &CommsSessionController::sessionReady, this,
                                     &TransferConferenceHandler::onSessionModified));
    PONDREL_CONNECT_CHECK(3, connect(controller, &CommsSessionController::sessionModified, this,
                                     &TransferConferenceHandler::onSessionModified));
}

TransferConferenceHandler::~TransferConferenceHandler() { OVRA_INFO << this; }

void TransferConferenceHandler::connectToSession(CommunicationSession* session) {
    PONDREL_CONNECT_CHECK(
        3, connect(session,
                   SIGNAL(sessionStateChanged(Corlen::Controllers::CommunicationSession*,
                                              unsigned int, unsigned int, bool, bool)),
                   this, SLOT(onSessionModified(Corlen::Controllers::CommunicationSession*))));
    PONDREL_CONNECT_CHECK(3, connect(session, SIGNAL(allowedToInviteChanged()), this,
                                     SLOT(onSessionModified())));
}

void TransferConferenceHandler::onSessionCreated(CommunicationSession* sess) {
    OVRA_INFO << "session: " << sess;
    OVRA_ASSERT_RETURN(sess != m_Session);
    connectToSession(sess);
    createMenuItem(sess);
}

void TransferConferenceHandler::createMenuItem(CommunicationSession* session) {
    OVRA_ASSERT_RETURN(m_CommsWindowManager);
    OVRA_ASSERT_RETURN(m_Menu);
    OVRA_ASSERT_RETURN(session);
    OVRA_ASSERT_RETURN(!m_MenuItems.contains( session ));

    Menu::MenuItem* item = m_Menu->createItem(QString());
    m_MenuItems.insert(session, item);
    // Without a window the entry keeps its text; the notifier follows nothing.
    auto* title = new Corlen::Utils::PropertyNotifier(
        m_CommsWindowManager->getCommunicationWindow(session), "windowTitle2", QMetaType::QString,
        item);
    new Corlen::Utils::PropertySetter(item, "text", title, item);
    m_Menu->addMenuItem(item, findIndexToInsert());

    const QVariantList arguments{
        static_cast<int>(m_Transfer ? Corlen::Actions::Action::Transfer
                                    : Corlen::Actions::Action::Conference),
        QVariant::fromValue(m_Session), QVariant::fromValue(session)};
    auto* functor = new Corlen::Utils::MetaFunctor(
        m_CommsSessionController,
        "handleAction( int, Corlen::Controllers::CommunicationSession *, "
        "Corlen::Controllers::CommunicationSession * )",
        arguments, item);
    PONDREL_CONNECT_CHECK(4, connect(item, &Menu::MenuItem::triggered, functor,
                                     &Corlen::Utils::MetaFunctor::exec));
    checkMenuItemVisibility(session);
}

void TransferConferenceHandler::checkMenuItemVisibility(CommunicationSession* sess) {
    OVRA_ASSERT_RETURN(m_Session && sess);
    const bool allowed = m_Transfer ? m_Session->canTransferWith(sess, m_OwnIdentity)
                                    : m_Session->getConferencingOptions(sess, m_OwnIdentity) != 0;
    bool notExecutive = true;
    if (m_Transfer && m_Session->getCall()) notExecutive = !m_Session->getCall()->isExecutiveCall();
    Menu::MenuItem* menuItem = m_MenuItems.value(sess);
    OVRA_ASSERT_RETURN(menuItem);
    menuItem->getAggregator()->setVisible(allowed && notExecutive, this);
    OVRA_DEBUG << menuItem->getText() << " : " << allowed << " && " << notExecutive << " --> "
               << menuItem->isVisible();
}

void TransferConferenceHandler::onSessionModified(CommunicationSession* sess) {
    if (!sess) sess = qobject_cast<CommunicationSession*>(sender());
    if (sess && sess == m_Session) {
        for (CommunicationSession* other : m_MenuItems.keys()) checkMenuItemVisibility(other);
        return;
    }
    checkMenuItemVisibility(sess);
}

void TransferConferenceHandler::onSessionRemoved(CommunicationSession* sess) {
    OVRA_INFO << "session: " << sess;
    if (sess == m_Session) {
        m_Session = nullptr;
        return;
    }
    OVRA_ASSERT_RETURN(m_MenuItems.contains( sess ));
    Menu::MenuItem* item = m_MenuItems.take(sess);
    if (m_Menu) m_Menu->removeMenuItem(item);
}

int TransferConferenceHandler::findIndexToInsert() const {
    const int wanted = m_Transfer ? 3 : 1;
    int separators = 0;
    for (int i = 0; i < m_Menu->count(); ++i) {
        if (!m_Menu->getItemAt(i)->isSeparator()) continue;
        if (++separators == wanted) return i;
    }
    return -1;
}

}  // namespace Utils
