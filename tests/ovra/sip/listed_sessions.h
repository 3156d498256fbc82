#pragma once

#include <vector>

#include "ovra/sip/ist.h"
#include "ovra/sip/mesparser.h"
#include "ovra/sip/sessions/manager/ss_session_manager.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sessions/ss_sip_session.h"
#include "ovra/sip/stack.h"
#include "tests/ovra/sip/session_heard.h"
#include "tests/support/event_loop_runner.h"

namespace SipTest {

using Listed = Ovra::Container::List<
    Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::Dialogs::MediaSessionPtr>>;

// The media sessions that the stack's session manager made and still lists.
inline Listed listedNow(const Ovra::Sip::StackPtr& stack) {
    const Ovra::Sip::Dialogs::ManagerPtr* manager = stack.getDialogManager();
    return manager ? manager->m_Sessions : Listed();
}

inline size_t listedSessions(const Ovra::Sip::StackPtr& stack) { return listedNow(stack).Count(); }

// The newest listed media session that before did not hold (a session that
// ended meanwhile may have left the list), else null after ms.
inline Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::Dialogs::MediaSessionPtr> newestListed(
    const Ovra::Sip::StackPtr& stack, const Listed& before, int ms = 4000) {
    Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::Dialogs::MediaSessionPtr> found;
    TestSupport::spinUntil(
        [&] {
            for (const auto& session : listedNow(stack))
                if (!before.Contains(session)) found = session;
            return !found.isNull();
        },
        ms);
    return found;
}

// Leaves the INVITE session to the test: the media session that the manager
// made for it no longer hears it (and stays listed, deciding, until the
// stack ends).
inline void detachMedia(Ovra::Sip::Dialogs::MediaSessionPtr& media) {
    using Ovra::Events::Disconnect;
    using Ovra::Sip::Dialogs::MediaSessionPtr;
    if (media.m_Session.isNull()) return;
    Ovra::Sip::Dialogs::SessionPtr& s = *media.m_Session.Raw();
    Disconnect(s.incomingInvite, &media, &MediaSessionPtr::cbIncomingInvite);
    Disconnect(s.incomingUpdate, &media, &MediaSessionPtr::cbIncomingUpdate);
    Disconnect(s.incomingInviteAborted, &media, &MediaSessionPtr::cbIncomingInviteAborted);
    Disconnect(s.rejected, &media, &MediaSessionPtr::cbRejected);
    Disconnect(s.accepted, &media, &MediaSessionPtr::cbAccepted);
    Disconnect(s.closed, &media, &MediaSessionPtr::cbClosed);
    Disconnect(s.stateChange, &media, &MediaSessionPtr::cbStateChange);
    Disconnect(s.provisional, &media, &MediaSessionPtr::cbProvisional);
    Disconnect(s.sdpReceivedWithACK, &media, &MediaSessionPtr::cbSdpReceivedWithACK);
    Disconnect(s.infoReceived, &media, &MediaSessionPtr::cbInfoReceived);
    Disconnect(s.remoteEventReceived, &media, &MediaSessionPtr::cbRemoteEventReceived);
}

// The INVITE session of the newest listed media session, left to the test
// (detachMedia); null after ms.
inline Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::Dialogs::SessionPtr> newestInviteSession(
    const Ovra::Sip::StackPtr& stack, const Listed& before, int ms = 4000) {
    const auto media = newestListed(stack, before, ms);
    if (media.isNull()) return Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::Dialogs::SessionPtr>();
    detachMedia(*media.Raw());
    return media->m_Session;
}

// That INVITE session's server transaction.
inline Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::IST> newestInviteTransaction(
    const Ovra::Sip::StackPtr& stack, const Listed& before, int ms = 4000) {
    const auto session = newestInviteSession(stack, before, ms);
    return session.isNull() ? Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::IST>() : session->m_IST;
}

// A server INVITE transaction of the test's own on the stack for a request
// text of the peer that never went on the wire: for a case that must change
// the INVITE or the new session before Initialize, which the manager's
// sessions do not allow. Null when the text is no request.
inline Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::IST> ownTransaction(
    const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::StackPtr>& stack, const std::string& text) {
    using Ovra::Core::Refcounting::SmartPtr;
    Ovra::Sip::Parser parser(true);
    parser.ConsumeDatagram(Ovra::Bytes::Copy(text.data(), static_cast<int>(text.size())));
    Ovra::Sip::MessagePtr* message = parser.keptMessage();
    if (!message || message->isResponse()) return SmartPtr<Ovra::Sip::IST>();
    SmartPtr<Ovra::Sip::RequestPtr> request(static_cast<Ovra::Sip::RequestPtr*>(message));
    SmartPtr<Ovra::Sip::IST> ist(new Ovra::Sip::IST);
    return ist->Initialize(stack, request) ? ist : SmartPtr<Ovra::Sip::IST>();
}

}  // namespace SipTest
