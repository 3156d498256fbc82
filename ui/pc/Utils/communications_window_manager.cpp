#include "ui/pc/Utils/communications_window_manager.h"

#include "platform/corlen/actions/provider.h"
#include "ui/pc/libqml/components/communications_window.h"

#include "platform/corlen/contacts/contacts.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/models/smileys.h"
#include "ui/pc/Utils/Actions/communications_window_menu_actions.h"
#include "ui/pc/Utils/window_manager_call_helper.h"

namespace Utils {

CommunicationsWindowManager::CommunicationsWindowManager(
    NotificationManager* notifications, Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts>,
    const Preferences::Watcher&)
    : m_Notifications(notifications), m_CallHelper(new WindowManagerCallHelper(this)) {}

CommunicationsWindowManager::~CommunicationsWindowManager() = default;

void CommunicationsWindowManager::Initialize(
    Corlen::Sessions::SessionManagerBase* session, const Providers::Factory* factory,
    Ovra::Core::Refcounting::SmartPtr<Corlen::Models::SmileysPtr>) {
    m_Session = session;
    m_Factory = factory;
}

bool CommunicationsWindowManager::ensureCommunicationControlsAreVisible(int, bool) const {
    return false;
}

bool CommunicationsWindowManager::ensureCommunicationControlsAreVisible(int) const { return false; }

Actions::CommunicationsWindowMenuActions* CommunicationsWindowManager::getCommunicationWindowActions(
    const Corlen::Controllers::CommunicationSession* session) const {
    return m_WindowActions.value(session);
}

QML::CommunicationsWindow* CommunicationsWindowManager::getCommunicationWindow(
    const Corlen::Controllers::CommunicationSession* session) const {
    for (const QPointer<QML::CommunicationsWindow>& window : m_Windows)
        if (window && window->getSession() == session) return window;
    return nullptr;
}

void CommunicationsWindowManager::addCommunicationWindow(QML::CommunicationsWindow* window) {
    if (window) m_Windows.append(window);
}

void CommunicationsWindowManager::setCommunicationWindowActions(
    const Corlen::Controllers::CommunicationSession* session,
    Actions::CommunicationsWindowMenuActions* actions) {
    m_WindowActions.insert(session, actions);
}

}  // namespace Utils
