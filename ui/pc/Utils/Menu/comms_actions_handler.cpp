#include "ui/pc/Utils/Menu/comms_actions_handler.h"

#include "platform/corlen/actions/provider.h"
#include "platform/corlen/controllers/communication_session.h"

namespace Utils {

CommsActionsHandler::CommsActionsHandler(const MenuActionStore& store, const MenuBarLayout& layout,
                                         const Corlen::Controllers::CommunicationSession* session,
                                         const Corlen::Actions::Provider* provider, QObject* parent)
    : QObject(parent), m_Store(store), m_Layout(layout), m_Session(session), m_Provider(provider) {}

}  // namespace Utils
