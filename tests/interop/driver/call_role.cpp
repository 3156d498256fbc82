/*
 * Turns the signals of call parts into a list of short texts that tests can compare. Outgoing
 * calls come in through open and incoming ones through takeIncoming, and both pass the part to
 * watch, which connects the signals. Each callback formats its arguments and ends in add, which
 * appends the event together with the part's latest log line. Call expectIncoming before the peer
 * places its call, since takeIncoming waits for an announcement beyond the number noted there. The
 * role keeps references to the parts and their sessions until its destructor resets and releases
 * them.
 */
#include "tests/interop/driver/call_role.h"

#include <gtest/gtest.h>

#include "ovra/sip/sessions/manager/ss_session_manager.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sessions/ss_sip_session.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/uriparser.h"
#include "tests/ovra/sip/session_heard.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"

namespace Interop {

namespace {

// Matched at the very start of a log line, so lines that only mention this path further on do not
// count.
const char kPartSource[] = "ovra/sip/sessions/call/ss_call(";

std::string textOf(const Ovra::Bytes& b) { return b.isEmpty() ? std::string() : std::string(b.Ptr(), b.Length()); }

}  // namespace

CallRole::CallRole(Driver& driver, const Ovra::Test::LogCapture* log) : m_Driver(driver), m_Log(log) {}

// The media sessions are reset first, and the INVITE sessions released after that. Parts without a
// media session are skipped.
CallRole::~CallRole() {
    // The parts outlive the role only through their sessions.
    for (const PartRef& call : m_Calls)
        if (!call->m_MediaSession.isNull()) call->m_MediaSession->Reset();
    for (SmartPtr<Ovra::Sip::Dialogs::SessionPtr>& session : m_Sessions) SipTest::release(session);
}

CallRole::PartRef CallRole::open(const std::string& uri, Ovra::Call::call_type_t type) {
    // Cleared up front, so lastOpenStarted is also false when open returns early with a null part.
    m_LastStarted = false;
    const Ovra::Bytes text = Ovra::Bytes::Copy(uri.data(), static_cast<int>(uri.size()));
    const SmartPtr<Ovra::Sip::UriPtr> target = Ovra::Sip::parseUri(text);
    if (target.isNull()) return PartRef();
    SmartPtr<Ovra::Sip::Dialogs::MediaSessionPtr> session =
        m_Driver.stack()->getDialogManager()->getCreateSession(target);
    if (session.isNull()) return PartRef();
    session->setType(Ovra::Sip::Dialogs::MediaType::TwoPartyCall);
    PartRef call = session->createCall();
    // Must come before Start: signals raised during Start, such as the closing of a refused call,
    // would otherwise be lost.
    watch(call);
    SmartPtr<Ovra::Call::ParticipantsPtr> participants(new Ovra::Call::ParticipantsPtr);
    m_LastStarted = call->Start(type, participants, false, SmartPtr<Ovra::Call::CallPtr>());
    return call;
}

void CallRole::expectIncoming() { m_Invites = m_Driver.incomingMedia().size(); }

// With two sessions noted, this waits for the list to reach three and takes the newest. If several
// arrive during the wait, the earlier ones are passed over.
CallRole::PartRef CallRole::takeIncoming(int ms) {
    const auto& announced = m_Driver.incomingMedia();
    if (!TestSupport::spinUntil([&] { return announced.size() > m_Invites; }, ms)) {
        ADD_FAILURE() << "no incoming media session announced";
        return PartRef();
    }
    // Moved forward even if the call part turns out to be missing, so the next takeIncoming waits
    // for a further announcement.
    m_Invites = announced.size();
    const SmartPtr<Ovra::Sip::Dialogs::MediaSessionPtr> session = announced.back();
    if (session->m_Call.isNull()) {
        ADD_FAILURE() << "no call part";
        return PartRef();
    }
    PartRef call = session->m_Call;
    watch(call);
    return call;
}

void CallRole::watch(const PartRef& call) {
    using Ovra::Events::Connect;
    call->SetPropertyProvider(&m_Driver.properties());
    m_Calls.push_back(call);
    // A separate reference to the INVITE session, so the destructor can release it without going
    // through the part. A part with no session yet is still watched, but adds nothing here.
    if (!call->m_MediaSession.isNull() && !call->m_MediaSession->m_Session.isNull())
        m_Sessions.push_back(call->m_MediaSession->m_Session);
    Connect(call->sigStateChanged, this, &CallRole::cbStateChanged);
    Connect(call->sigProvisional, this, &CallRole::cbProvisional);
    Connect(call->sigOpened, this, &CallRole::cbOpened);
    Connect(call->sigClosed, this, &CallRole::cbClosed);
    Connect(call->sigUpdateFailed, this, &CallRole::cbUpdateFailed);
    Connect(call->sigUpdate, this, &CallRole::cbUpdate);
    Connect(call->sigVideoClosed, this, &CallRole::cbVideoClosed);
    Connect(call->sigInfoReceived, this, &CallRole::cbInfoReceived);
    Connect(call->sigIdentitiesUpdated, this, &CallRole::cbIdentitiesUpdated);
    Connect(call->sigRemoteEventReceived, this, &CallRole::cbRemoteEventReceived);
    Connect(call->sigAddVideo, this, &CallRole::cbAddVideo);
    Connect(call->sigReferDone, this, &CallRole::cbReferDone);
    Connect(call->sigReferFailed, this, &CallRole::cbReferFailed);
}

std::vector<std::string> CallRole::heard() const {
    std::vector<std::string> out;
    for (const CallEvent& e : m_Events) out.push_back(e.what);
    return out;
}

void CallRole::name(const void* object, const std::string& text) { m_Names.push_back({object, text}); }

// Compares addresses only. If an object was named twice, the first name wins, and an object never
// named shows as "other".
std::string CallRole::nameOf(const void* object) const {
    if (!object) return "null";
    for (const auto& n : m_Names)
        if (n.first == object) return n.second;
    return "other";
}

void CallRole::add(const std::string& what) {
    std::string last;
    if (m_Log) {
        // Runs through the whole log and keeps the last match, which is the newest line of the
        // call part.
        for (const std::string& line : m_Log->messages())
            if (line.rfind(kPartSource, 0) == 0) last = line;
        // "<source>(<line>):  <function>: <text>": the text only.
        const size_t close = last.find("): ");
        // The search starts after "): ", or it would find that same colon. From
        // "ovra/sip/sessions/call/ss_call(120):  onBye: closing" it reaches the colon after onBye,
        // leaving "closing". A line of another shape is kept whole, and no line at all gives an
        // empty text.
        const size_t colon = close == std::string::npos ? close : last.find(": ", close + 3);
        if (colon != std::string::npos) last = last.substr(colon + 2);
    }
    m_Events.push_back({Ovra::Events::TimeStamp(), what, last});
}

void CallRole::cbStateChanged(PartRef, Ovra::Sip::Dialogs::CallState state) {
    add("state " + std::to_string(static_cast<int>(state)));
}

void CallRole::cbProvisional(PartRef, SmartPtr<Ovra::Sip::MessagePtr> message) {
    add("provisional " + (message.isNull() ? std::string("null") : std::to_string(message->StatusCode())));
}

void CallRole::cbOpened(PartRef) { add("opened"); }

// The text tells what ended the call: "closed 486" for a response, "closed BYE" for a request,
// "closed null" when no message was involved.
void CallRole::cbClosed(PartRef, SmartPtr<Ovra::Sip::MessagePtr> message) {
    std::string what = "closed ";
    if (message.isNull())
        what += "null";
    else if (message->isResponse())
        what += std::to_string(message->StatusCode());
    else
        what += textOf(message->getMethod());
    add(what);
}

void CallRole::cbUpdateFailed(PartRef, int code) { add("updateFailed " + std::to_string(code)); }

// The description appears under the name a test gave that very object through name, so a copy with
// equal content would show as "other".
void CallRole::cbUpdate(PartRef, SmartPtr<Ovra::Sdp::MessagePtr> description) {
    add("update " + nameOf(description.Raw()));
}

void CallRole::cbVideoClosed(PartRef) { add("videoClosed"); }

void CallRole::cbInfoReceived(PartRef, SmartPtr<Ovra::Sip::RequestPtr> request) {
    add("info " + (request.isNull() ? std::string("null") : textOf(request->getMethod())));
}

// This signal carries no part, so with several watched calls the event does not tell which one it
// came from. The same holds for the two refer signals below.
void CallRole::cbIdentitiesUpdated() { add("identities"); }

void CallRole::cbRemoteEventReceived(PartRef, const Ovra::Bytes& event) { add("remoteEvent " + textOf(event)); }

void CallRole::cbAddVideo(PartRef, SmartPtr<Ovra::Sdp::MessagePtr> description) {
    add("addVideo " + nameOf(description.Raw()));
}

void CallRole::cbReferDone(unsigned short code) { add("referDone " + std::to_string(code)); }

void CallRole::cbReferFailed(unsigned short code) { add("referFailed " + std::to_string(code)); }

}  // namespace Interop
