#pragma once

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/sip/utils/sip_subscription.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

class RequestPtr;
class StackPtr;

namespace Service {

// Application-server feature events: an "as-feature-event" subscription at
// the user's own address. Every NOTIFY is handed to the owner, which reads
// and writes the feature documents; OverrideLevel sends one to the server.
class AsFeatureEventsPtr : public Events::Object, public Core::RefCountable {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    AsFeatureEventsPtr();
    ~AsFeatureEventsPtr() override;

    bool Initialize(const SmartPtr<StackPtr>& stack);
    virtual bool Start();
    virtual bool Stop();
    // The body of this and every later SUBSCRIBE; refreshes at once when
    // the subscription is established.
    void OverrideLevel(const Bytes& body);

    void cbStateChange(SmartPtr<Utils::SubscriptionPtr> subscription,
                       Utils::SubscriptionPtr::NotifyState state);
    void cbEventReceived(SmartPtr<Utils::SubscriptionPtr> subscription,
                         SmartPtr<RequestPtr> notify);

    int m_State;
    SmartPtr<Utils::SubscriptionPtr> m_Subscription;
    SmartPtr<StackPtr> m_Stack;
    Events::Signal1<SmartPtr<AsFeatureEventsPtr>> sigPending;
    Events::Signal1<SmartPtr<AsFeatureEventsPtr>> sigActive;
    Events::Signal2<SmartPtr<AsFeatureEventsPtr>, bool> sigInactive;
    Events::Signal2<SmartPtr<AsFeatureEventsPtr>, SmartPtr<RequestPtr>> sigEventReceived;
};

}  // namespace Service
}  // namespace Sip
}  // namespace Ovra
