#include "platform/corlen/api_provider/controller.h"

namespace Corlen {
namespace ApiProvider {

bool Controller::Initialize(Utils::SharedPointer<Contacts::Contacts>,
                            Sessions::SessionManagerBase* session,
                            const Configuration::Config*) {
    m_SessionBound = session != nullptr;
    return m_SessionBound;
}

void Controller::Uninitialize() {
    m_SessionBound = false;
    ++m_Uninitialized;
}

QAbstractItemModel* Controller::getModel(int) const { return nullptr; }

}  // namespace ApiProvider
}  // namespace Corlen
