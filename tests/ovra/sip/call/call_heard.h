/*
 * Turns the signals of a call object into short strings kept in order of arrival, so a test can
 * compare a whole sequence with a list of literals. watch connects the handlers; each handler
 * formats its arguments and hands the string to add, which stores it and then runs an optional
 * callback. States and directions are written as the numbers of their enums, so the expected
 * strings depend on the enum order. The strings do not name the call, so a recorder that watches
 * several calls mixes their events.
 */
#pragma once

// What a SIP call tells the core library, recorded as text in order, for
// the call object's tests over a part of their own and over real peers.

#include <functional>
#include <string>
#include <vector>

#include "ovra/call/call_interfaces.h"
#include "ovra/events/eventloop.h"
#include "ovra/sip/sipmes.h"

namespace CallTest {

inline std::string text(const Ovra::Bytes& b) { return b.isEmpty() ? std::string() : std::string(b.Ptr(), b.Length()); }

// Everything the call tells the core library, as text, in order.
class Heard : public Ovra::Events::Object {
public:
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;
    using CallRef = SmartPtr<Ovra::Call::CallPtr>;
    using SdpRef = SmartPtr<Ovra::Sdp::MessagePtr>;
    using call_state_t = Ovra::Call::call_state_t;
    using Bytes = Ovra::Bytes;

    // Only adds connections and leaves the recorded list alone. A test that wants to see just the
    // effects of its next step clears the list itself.
    void watch(Ovra::Call::CallPtr& call) {
        using Ovra::Events::Connect;
        Connect(call.sigStateChanged, this, &Heard::state);
        Connect(call.sigClosed, this, &Heard::closed);
        Connect(call.sigProvisional, this, &Heard::provisional);
        Connect(call.sigUpdateFailed, this, &Heard::updateFailed);
        Connect(call.sigPendingUpdate, this, &Heard::pending);
        Connect(call.sigAddVideo, this, &Heard::addVideo);
        Connect(call.sigVideoClosed, this, &Heard::videoClosed);
        Connect(call.sigTransferred, this, &Heard::transferred);
        Connect(call.sigParticipantsChanged, this, &Heard::participants);
        Connect(call.sigDescriptionsReceived, this, &Heard::descriptions);
        Connect(call.sigCallInfoSubscriptionEnded, this, &Heard::subscriptionEnded);
        Connect(call.sigReferDone, this, &Heard::referDone);
        Connect(call.sigRemoteEventReceived, this, &Heard::remoteEvent);
    }
    // The new state comes first: "state 10 5" means entering 10 from 5. lastTheirs is set after
    // add, so a callback in onEvent still sees the description of the previous change.
    void state(CallRef, call_state_t now, call_state_t old, SdpRef theirs, SdpRef) {
        add("state " + std::to_string(now) + " " + std::to_string(old));
        lastTheirs = theirs;
    }
    // code brings its own leading space, which gives "closed null", "closed 487" or, for a
    // request, plain "closed".
    void closed(CallRef, SmartPtr<Ovra::Sip::MessagePtr> m) { add("closed" + code(m)); }
    void provisional(CallRef, SmartPtr<Ovra::Sip::MessagePtr> m) { add("provisional" + code(m)); }
    void updateFailed(CallRef) { add("update failed"); }
    void pending(CallRef, call_state_t action, Ovra::Sdp::Types::Direction d) {
        add("pending " + std::to_string(action) + " " + std::to_string(d));
    }
    void addVideo(CallRef, SdpRef) { add("add video"); }
    void videoClosed(CallRef) { add("video closed"); }
    void transferred(CallRef) { add("transferred"); }
    // A null list is recorded as "participants 0", just like an empty one; lastList tells the two
    // apart. It too is updated after the callback has run.
    void participants(CallRef, SmartPtr<Ovra::Call::ParticipantsPtr> list) {
        add("participants " + std::to_string(list.isNull() ? 0 : list->participants.Count()));
        lastList = list;
    }
    void descriptions(CallRef, Ovra::Call::ConferenceDescriptions d) {
        add("descriptions " + text(d.displayText) + "|" + text(d.subject) + "|" + text(d.freeText));
    }
    void subscriptionEnded() { add("subscription ended"); }
    void referDone(CallRef, unsigned short code) { add("refer done " + std::to_string(code)); }
    void remoteEvent(CallRef, const Bytes& event) { add("event " + text(event)); }

    // " null", " <status>" of a response, or nothing for a request.
    static std::string code(const SmartPtr<Ovra::Sip::MessagePtr>& m) {
        if (m.isNull()) return " null";
        return m->isResponse() ? " " + std::to_string(m->StatusCode()) : std::string();
    }
    // The string is stored before the callback runs, so onEvent can already find it through heard.
    void add(const std::string& what) {
        all.push_back(what);
        if (onEvent) onEvent(what);
    }
    // Compares whole strings: "closed" does not match "closed null".
    bool heard(const std::string& what) const {
        for (const std::string& s : all)
            if (s == what) return true;
        return false;
    }
    std::vector<std::string> all;
    // Runs inside each signal's handling, after it was recorded.
    std::function<void(const std::string&)> onEvent;
    SdpRef lastTheirs;
    SmartPtr<Ovra::Call::ParticipantsPtr> lastList;
};

}  // namespace CallTest
