#pragma once

#include <string>
#include <vector>

#include "ovra/sip/services/conferenceinfo/conferenceinfo.h"
#include "ovra/sip/uriheader.h"

namespace SipTest {

// The conference-info service without the wire: Start and Stop keep the
// service's state rules and record what they were asked, no SUBSCRIBE
// leaves, and the test reports the subscription's changes itself. Give it
// a subscription of its own (setSubscription) to read the CSeq it was set.
class ConferenceInfoDouble : public Ovra::Sip::Service::ConferenceInfoPtr {
public:
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;

    bool Start(const SmartPtr<Ovra::Sip::UriPtr>& target, bool reset) override {
        const std::string uri =
            target.isNull() ? "null" : std::string(target->toString(false).Ptr(), target->toString(false).Length());
        asked.push_back("Start " + uri + (reset ? " reset" : " keep"));
        if (m_State == Active || target.isNull()) return false;
        m_State = Pending;
        sigPending(SmartPtr<ConferenceInfoPtr>(this), Ovra::Events::CallQueued);
        return true;
    }
    bool Stop() override {
        asked.push_back("Stop");
        if (m_State == Idle) return false;
        m_State = Pending;
        sigPending(SmartPtr<ConferenceInfoPtr>(this), Ovra::Events::CallQueued);
        return true;
    }

    // The subscription came about, or ended (as the real service reports).
    void reportActive() {
        m_State = Active;
        sigActive(SmartPtr<ConferenceInfoPtr>(this), Ovra::Events::CallQueued);
    }
    void reportInactive() {
        const bool wasPending = m_State == Pending;
        m_State = Idle;
        sigInactive(SmartPtr<ConferenceInfoPtr>(this), wasPending, Ovra::Events::CallQueued);
    }
    void setSubscription(const SmartPtr<Ovra::Sip::Utils::SubscriptionPtr>& subscription) {
        m_Subscription = subscription;
    }

    std::vector<std::string> asked;
};

}  // namespace SipTest
