#include "ui/pc/Providers/provider_factory.h"

#include <QAction>

#include "platform/corlen/contacts/contacts.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "ui/pc/Utils/communication_session_ui_helper.h"

namespace Providers {

Factory::Factory(QObject* parent)
    : Corlen::Actions::ActionsProviderFactory(nullptr, parent),
      m_CommsSessionUiHelper(new Utils::CommunicationSessionUiHelper(this)) {}

Factory::Factory(Corlen::Sessions::SessionManagerBase* session,
                 Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts>,
                 Utils::CommunicationsWindowManager*, Corlen::Controllers::FtController*)
    : Corlen::Actions::ActionsProviderFactory(session ? session->getConfig() : nullptr, nullptr),
      m_CommsSessionUiHelper(new Utils::CommunicationSessionUiHelper(this)),
      m_Session(session) {}

Factory::~Factory() = default;

}  // namespace Providers

namespace Providers {

// Least form; completed with the contact card.
void Factory::showContactCard(Corlen::Contacts::IContact*, bool) { ++m_ContactCards; }

}  // namespace Providers

namespace Providers {

namespace {
// The group id a triggering action carries.
int groupIdOf(const QObject* sender) {
    const auto* action = qobject_cast<const QAction*>(sender);
    return action ? action->data().toInt() : -1;
}
}  // namespace

void Factory::editGroupTriggered() { m_EditedGroups << groupIdOf(sender()); }

void Factory::removeGroupTriggered() { m_RemovedGroups << groupIdOf(sender()); }

}  // namespace Providers
