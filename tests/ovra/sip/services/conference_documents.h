/*
 * Builds conference-info XML as plain strings and records the signals a service answers with. The
 * string helpers nest: endpoints go into a user, users into a list, and the list, with or without
 * a description, into the document. They put their arguments in unescaped, so markup characters in
 * a name would be read as markup. A recorder has to be connected with watch before a body is fed,
 * and settle has to run before its vectors are read, because the signals come through the event
 * loop.
 */
#pragma once

#include <string>
#include <vector>

#include "ovra/call/participants.h"
#include "ovra/events/eventloop.h"
#include "ovra/sip/services/conferenceinfo/conferenceinfo.h"
#include "tests/support/event_loop_runner.h"

namespace ConferenceTest {

// Until every queued call of the library was delivered.
inline bool settle() {
    // The predicate reads through the global event loop, so that loop has to exist before the
    // first call.
    return TestSupport::spinUntil(
        [] { return Ovra::Events::_globalEventloop->pendingEvents() == 0; }, 2000);
}

// A conference-info document: the root's attributes (version, state) as
// written and the elements inside; the extension namespace is bound to "x".
inline std::string document(const std::string& rootAttributes, const std::string& inner) {
    // Elements without a prefix fall into the conference-info namespace through the default xmlns.
    // The attributes go in raw, so a test can leave out the version or write a malformed one.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<conference-info xmlns=\"urn:ietf:params:xml:ns:conference-info\" xmlns:x=\"" +
           std::string(Ovra::Sip::Service::ConferenceInfoPtr::kExtensionNamespace) +
           "\" entity=\"sip:conf1@example.test\" " + rootAttributes + ">" + inner +
           "</conference-info>";
}

inline std::string description(const std::string& display, const std::string& subject,
                               const std::string& freeText) {
    return "<conference-description><display-text>" + display + "</display-text><subject>" +
           subject + "</subject><free-text>" + freeText + "</free-text></conference-description>";
}

inline std::string endpoint(const std::string& entity, const std::string& status,
                            const std::string& display = "") {
    // Empty arguments drop their attribute or element altogether: endpoint("", "alerting") gives
    // <endpoint><status>alerting</status></endpoint>, which is how tests get an endpoint without
    // entity.
    std::string t = "<endpoint";
    if (!entity.empty()) t += " entity=\"" + entity + "\"";
    t += ">";
    if (!display.empty()) t += "<display-text>" + display + "</display-text>";
    if (!status.empty()) t += "<status>" + status + "</status>";
    return t + "</endpoint>";
}

inline std::string user(const std::string& entity, const std::string& inner,
                        const std::string& attributes = "") {
    return "<user entity=\"" + entity + "\" " + attributes + ">" + inner + "</user>";
}

inline std::string users(const std::vector<std::string>& each) {
    std::string t = "<users>";
    for (const std::string& u : each) t += u;
    return t + "</users>";
}

// What the owner of a service hears, in order.
class ConferenceHeard : public Ovra::Events::Object {
public:
    using Service = Ovra::Sip::Service::ConferenceInfoPtr;
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;

    void watch(Service& s) {
        Ovra::Events::Connect(s.sigPending, this, &ConferenceHeard::onPending);
        Ovra::Events::Connect(s.sigActive, this, &ConferenceHeard::onActive);
        Ovra::Events::Connect(s.sigInactive, this, &ConferenceHeard::onInactive);
        Ovra::Events::Connect(s.sigDescriptionsReceived, this, &ConferenceHeard::onDescriptions);
        Ovra::Events::Connect(s.sigParticipantsChanged, this, &ConferenceHeard::onParticipants);
    }
    void onPending(SmartPtr<Service>) { events.push_back("pending"); }
    void onActive(SmartPtr<Service>) { events.push_back("active"); }
    // The flag becomes part of the text, so one comparison of events checks both the signal and
    // its argument.
    void onInactive(SmartPtr<Service>, bool wasPending) {
        events.push_back(wasPending ? "inactive true" : "inactive false");
    }
    void onDescriptions(SmartPtr<Service>, Ovra::Call::ConferenceDescriptions d) {
        events.push_back("descriptions");
        descriptions.push_back(d);
    }
    void onParticipants(SmartPtr<Service>, SmartPtr<Ovra::Call::ParticipantsPtr> list) {
        events.push_back("participants");
        lists.push_back(list);
    }
    bool saw(const std::string& e) const {
        for (const std::string& x : events)
            if (x == e) return true;
        return false;
    }
    void clear() {
        events.clear();
        descriptions.clear();
        lists.clear();
    }

    // Order across the different signals is kept here alone; descriptions[0] belongs to the first
    // "descriptions" entry, whatever its index in this vector.
    std::vector<std::string> events;
    std::vector<Ovra::Call::ConferenceDescriptions> descriptions;
    std::vector<SmartPtr<Ovra::Call::ParticipantsPtr>> lists;
};

}  // namespace ConferenceTest
