#include "ovra/sip/sessions/manager.h"

#include "ovra/core/assert.h"
#include "ovra/sip/ist.h"

OVRA_LOG_SOURCE("ovra/sip/sessions/manager")

namespace Ovra {
namespace Sip {
namespace Dialogs {

ManagerPtr::ManagerPtr() : m_Stack(nullptr) {}

ManagerPtr::~ManagerPtr() = default;

bool ManagerPtr::Initialize(StackPtr* stack) {
    OVRA_ASSERT(stack, "Stack is not 0");
    m_Stack = stack;
    return true;
}

void ManagerPtr::cbInviteReceived(const SmartPtr<IST>& transaction) {
    OVRA_INFO << "Handling new INVITE";
    m_ReceivedInvites.push_back(transaction);
}

void ManagerPtr::setIndexUriMapAndSubscribe(const Container::Map<int, Bytes>& map) {
    m_IndexUriMaps.push_back(map);
}

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
