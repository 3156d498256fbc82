#pragma once

#include "ovra/sip/ist.h"
#include "ovra/sip/sessions/manager/ss_session_manager.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sessions/ss_sip_session.h"
#include "ovra/sip/stack.h"
#include "tests/support/event_loop_runner.h"

namespace SipTest {

// The media sessions that the stack's session manager made of new INVITEs.
inline size_t listedSessions(const Ovra::Sip::StackPtr& stack) {
    const Ovra::Sip::Dialogs::ManagerPtr* manager = stack.getDialogManager();
    return manager ? manager->m_Sessions.Count() : 0;
}

// The newest listed media session once there are more than before, else
// null after ms.
inline Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::Dialogs::MediaSessionPtr> newestListed(
    const Ovra::Sip::StackPtr& stack, size_t before, int ms = 4000) {
    using Ovra::Sip::Dialogs::MediaSessionPtr;
    if (!TestSupport::spinUntil([&] { return listedSessions(stack) > before; }, ms))
        return Ovra::Core::Refcounting::SmartPtr<MediaSessionPtr>();
    const auto& sessions = stack.getDialogManager()->m_Sessions;
    return sessions[sessions.Count() - 1];
}

// The INVITE session of that media session, and its server transaction.
inline Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::Dialogs::SessionPtr> newestInviteSession(
    const Ovra::Sip::StackPtr& stack, size_t before, int ms = 4000) {
    const auto media = newestListed(stack, before, ms);
    return media.isNull() ? Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::Dialogs::SessionPtr>()
                          : media->m_Session;
}

inline Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::IST> newestInviteTransaction(
    const Ovra::Sip::StackPtr& stack, size_t before, int ms = 4000) {
    const auto session = newestInviteSession(stack, before, ms);
    return session.isNull() ? Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::IST>() : session->m_IST;
}

}  // namespace SipTest
