/*
 * Turns the signals of a session into short text entries, so that a test can compare what was
 * heard, and in which order, with plain strings. SessionHeard connects a handler to each signal it
 * watches, and the handlers append to one shared list; the one for updates also keeps the NIST,
 * and the one for acceptance can close the session while the signal is still being delivered. Two
 * free functions serve the session itself: inviteTo builds an INVITE for it without sending it,
 * and release finishes a closing session at the end of a case.
 */
#pragma once

#include <string>
#include <vector>

#include "ovra/sip/nist.h"
#include "ovra/sip/sessions/ss_sip_session.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/uriparser.h"

namespace SipTest {

// What the owner of an INVITE session hears, in order, as text
// ("provisional 180", "state Active", "closed null"...). With
// closeInAccepted set it closes the session inside accepted.
class SessionHeard : public Ovra::Events::Object {
public:
    using SessionPtr = Ovra::Sip::Dialogs::SessionPtr;
    using SessionState = Ovra::Sip::Dialogs::SessionState;
    using MessagePtr = Ovra::Sip::MessagePtr;
    using RequestPtr = Ovra::Sip::RequestPtr;
    using ResponsePtr = Ovra::Sip::ResponsePtr;
    using NIST = Ovra::Sip::NIST;
    using Bytes = Ovra::Bytes;
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;

    static std::string text(const Bytes& b) {
        return b.isEmpty() ? std::string() : std::string(b.Ptr(), b.Length());
    }

    // Must run before the signals a test wants to see: whatever the session raised earlier leaves
    // no entry.
    void watch(SessionPtr& s) {
        Ovra::Events::Connect(s.provisional, this, &SessionHeard::onProvisional);
        Ovra::Events::Connect(s.accepted, this, &SessionHeard::onAccepted);
        Ovra::Events::Connect(s.closed, this, &SessionHeard::onClosed);
        Ovra::Events::Connect(s.stateChange, this, &SessionHeard::onState);
        Ovra::Events::Connect(s.rejected, this, &SessionHeard::onRejected);
        Ovra::Events::Connect(s.incomingInvite, this, &SessionHeard::onInvite);
        Ovra::Events::Connect(s.incomingUpdate, this, &SessionHeard::onUpdate);
        Ovra::Events::Connect(s.sdpReceivedWithACK, this, &SessionHeard::onSdp);
        Ovra::Events::Connect(s.infoReceived, this, &SessionHeard::onInfo);
        Ovra::Events::Connect(s.remoteEventReceived, this, &SessionHeard::onRemoteEvent);
        Ovra::Events::Connect(s.referDone, this, &SessionHeard::onReferDone);
        Ovra::Events::Connect(s.referFailed, this, &SessionHeard::onReferFailed);
    }
    // A session someone else set up (the manager's media session): watched
    // from its current state on, which is heard first.
    void takeOver(SessionPtr& s) {
        // Connecting adds no entry by itself, so the current state, pushed next, comes ahead of
        // anything the session signals later.
        watch(s);
        events.push_back(std::string("state ") + SessionPtr::StateName(s.m_State));
    }
    void onProvisional(SmartPtr<SessionPtr>, SmartPtr<ResponsePtr> r) {
        events.push_back("provisional " + std::to_string(r->StatusCode()));
    }
    void onAccepted(SmartPtr<SessionPtr> s, SmartPtr<ResponsePtr> r) {
        // Recorded before the optional Close, so that entries raised by closing follow "accepted
        // 200" instead of preceding it.
        events.push_back("accepted " + std::to_string(r->StatusCode()));
        if (closeInAccepted) s->Close();
    }
    void onClosed(SmartPtr<SessionPtr>, SmartPtr<MessagePtr> m) {
        // The null test has to come first, since the other branches dereference the message. The
        // cast below is valid only because isResponse was checked; a response is recorded by its
        // code, such as "closed 486", and a request by its method, such as "closed BYE".
        if (m.isNull())
            events.push_back("closed null");
        else if (m->isResponse())
            events.push_back("closed " + std::to_string(static_cast<ResponsePtr*>(m.Raw())->StatusCode()));
        else
            events.push_back("closed " + text(m->getMethod()));
    }
    void onState(SmartPtr<SessionPtr>, SessionState state) {
        events.push_back(std::string("state ") + SessionPtr::StateName(state));
    }
    void onRejected(SmartPtr<SessionPtr>, int code) { events.push_back("rejected " + std::to_string(code)); }
    void onInvite(SmartPtr<SessionPtr>, SmartPtr<RequestPtr>) { events.push_back("incomingInvite"); }
    void onUpdate(SmartPtr<SessionPtr>, SmartPtr<NIST> nist) {
        events.push_back("incomingUpdate");
        // Held so that a test can still reach the NIST after the signal has returned. A further
        // update replaces it.
        update = nist;
    }
    void onSdp(SmartPtr<SessionPtr>, SmartPtr<MessagePtr>) { events.push_back("sdpReceivedWithACK"); }
    void onInfo(SmartPtr<SessionPtr>, SmartPtr<RequestPtr>) { events.push_back("infoReceived"); }
    void onReferDone(SmartPtr<SessionPtr>, int code) { events.push_back("referDone " + std::to_string(code)); }
    void onReferFailed(SmartPtr<SessionPtr>, int code) {
        events.push_back("referFailed " + std::to_string(code));
    }
    void onRemoteEvent(const Bytes& event) { events.push_back("remoteEvent " + text(event)); }

    std::vector<std::string> events;
    // Null until the first incomingUpdate. The reference lasts until it is replaced or this object
    // goes.
    SmartPtr<NIST> update;
    bool closeInAccepted = false;
};

// Ends a session a case leaves behind: its closing timer runs out now and
// the test's reference goes.
inline void release(Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::Dialogs::SessionPtr>& session) {
    // Makes a repeated call harmless, as the first one leaves the caller's pointer null.
    if (session.isNull()) return;
    if (session->m_ClosingTimer.IsRunning()) {
        // The timer is stopped before its callback is called by hand, so that it does not also
        // fire later for the same closing. If it is not running, the callback is skipped and only
        // the reference is dropped.
        session->m_ClosingTimer.Stop(true);
        session->cbClosingTimer();
    }
    // The parameter is a reference, so this clears the caller's own pointer.
    session = nullptr;
}

// The session's INVITE template (call flag only) from alice at
// example.test, with a fresh tag, to the peer's URI.
inline Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::RequestPtr> inviteTo(
    Ovra::Sip::Dialogs::SessionPtr& session, const std::string& peer) {
    using Ovra::Core::Refcounting::SmartPtr;
    using Ovra::Sip::UriHeaderPtr;
    SmartPtr<Ovra::Sip::RequestPtr> invite = session.InviteTemplate(true, false, false, false, false);
    SmartPtr<UriHeaderPtr> from(
        new UriHeaderPtr(Ovra::Sip::parseUri(Ovra::Bytes("sip:alice@example.test"))));
    from->generateTag();
    invite->setFrom(from);
    const Ovra::Bytes uri = Ovra::Bytes::Copy(peer.data(), static_cast<int>(peer.size()));
    // The peer's URI is parsed once for To and again for the request URI, so the two do not share
    // one object. To gets no tag here.
    invite->setTo(SmartPtr<UriHeaderPtr>(new UriHeaderPtr(Ovra::Sip::parseUri(uri))));
    invite->setRequestUri(Ovra::Sip::parseUri(uri));
    return invite;
}

}  // namespace SipTest
