#include "ui/pc/Providers/provider_factory.h"

#include "ui/pc/Utils/communication_session_ui_helper.h"

namespace Providers {

Factory::Factory(QObject* parent)
    : Corlen::Actions::ActionsProviderFactory(nullptr, parent),
      m_CommsSessionUiHelper(new Utils::CommunicationSessionUiHelper(this)) {}

Factory::~Factory() = default;

}  // namespace Providers
