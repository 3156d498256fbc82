#pragma once

#include <QElapsedTimer>
#include <string>
#include <vector>

#include "ovra/sip/sipmes.h"
#include "ovra/sip/utils/sip_subscription.h"

namespace SipTest {

// What the owner of a subscription hears, in order, with the milliseconds
// since the recorder was made.
class SubscriptionHeard : public Ovra::Events::Object {
public:
    using SubscriptionPtr = Ovra::Sip::Utils::SubscriptionPtr;
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;

    SubscriptionHeard() { m_Clock.start(); }

    void watch(SubscriptionPtr& s) {
        Ovra::Events::Connect(s.stateChanged, this, &SubscriptionHeard::onState);
        Ovra::Events::Connect(s.eventReceived, this, &SubscriptionHeard::onEvent);
        Ovra::Events::Connect(s.refreshed, this, &SubscriptionHeard::onRefreshed);
        Ovra::Events::Connect(s.terminated, this, &SubscriptionHeard::onTerminated);
    }
    void onState(SmartPtr<SubscriptionPtr>, SubscriptionPtr::NotifyState state) {
        static const char* const kNames[] = {"Terminated", "Pending", "Active", "Failed"};
        add(std::string("state ") + kNames[state]);
    }
    void onEvent(SmartPtr<SubscriptionPtr>, SmartPtr<Ovra::Sip::RequestPtr> notify) {
        const Ovra::Bytes& body = notify->getBody();
        add("event " + (body.isEmpty() ? std::string() : std::string(body.Ptr(), body.Length())));
    }
    void onRefreshed(SmartPtr<SubscriptionPtr>) { add("refreshed"); }
    void onTerminated(SmartPtr<Ovra::Sip::Utils::BasePtr>) { add("terminated"); }

    bool saw(const std::string& e) const {
        for (const auto& x : events)
            if (x == e) return true;
        return false;
    }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(events);
        at.clear();
        return out;
    }

    std::vector<std::string> events;
    std::vector<qint64> at;

private:
    void add(const std::string& e) {
        events.push_back(e);
        at.push_back(m_Clock.elapsed());
    }
    QElapsedTimer m_Clock;
};

}  // namespace SipTest
