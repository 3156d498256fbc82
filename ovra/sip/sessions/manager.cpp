#include "ovra/sip/sessions/manager.h"

#include "ovra/core/assert.h"
#include "ovra/sip/ist.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/stack.h"

OVRA_LOG_SOURCE("ovra/sip/sessions/manager")

namespace Ovra {
namespace Sip {
namespace Dialogs {

ManagerPtr::ManagerPtr() : m_Stack(nullptr) {}

ManagerPtr::~ManagerPtr() {
    // A session and its parts hold each other until the session ends.
    const Container::List<SmartPtr<MediaSessionPtr>> sessions = m_Sessions;
    for (const SmartPtr<MediaSessionPtr>& session : sessions) session->Close();
}

bool ManagerPtr::Initialize(StackPtr* stack) {
    OVRA_ASSERT(stack, "Stack is not 0");
    m_Stack = stack;
    return true;
}

void ManagerPtr::cbInviteReceived(const SmartPtr<IST>& transaction) {
    OVRA_INFO << "Handling new INVITE";
    m_ReceivedInvites.push_back(transaction);
}

ManagerPtr::SmartPtr<MediaSessionPtr> ManagerPtr::getCreateSession(const SmartPtr<UriPtr>& uri) {
    if (uri.isNull() || !m_Stack) return SmartPtr<MediaSessionPtr>();
    SmartPtr<MediaSessionPtr> session(new MediaSessionPtr);
    if (!session->Initialize(SmartPtr<StackPtr>(m_Stack), uri)) return SmartPtr<MediaSessionPtr>();
    m_Sessions.Append(session);
    return session;
}

void ManagerPtr::setIndexUriMapAndSubscribe(const Container::Map<int, Bytes>& map) {
    m_IndexUriMaps.push_back(map);
}

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
