#pragma once

#include <cstdint>

#include "ovra/call/participants.h"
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

// The conference event package client: subscribes to a focus and turns
// each accepted conference-info document into the description texts and a
// fresh list of participants. Every signal is queued, the service first.
class ConferenceInfoPtr : public Events::Object, public Core::RefCountable {
public:
    enum State : int32_t { Idle = 0, Pending = 1, Active = 2 };

    // The platform's namespace of "partyInformation", compared exactly.
    static const char* const kExtensionNamespace;

    ConferenceInfoPtr();
    ~ConferenceInfoPtr() override;

    // An empty subscription makes the service create its own; false only
    // when that one cannot be bound to the stack.
    bool Initialize(const Core::Refcounting::SmartPtr<StackPtr>& stack,
                    const Core::Refcounting::SmartPtr<Utils::SubscriptionPtr>& subscription);
    virtual bool Start(const Core::Refcounting::SmartPtr<UriPtr>& target, bool reset);
    virtual bool Stop();
    // The subscription's next request carries the number after it.
    void setCSeq(unsigned int cseq);

    void cbStateChange(Core::Refcounting::SmartPtr<Utils::SubscriptionPtr> subscription,
                       Utils::SubscriptionPtr::NotifyState state);
    void cbEventReceived(Core::Refcounting::SmartPtr<Utils::SubscriptionPtr> subscription,
                         Core::Refcounting::SmartPtr<RequestPtr> request);
    // One notified body, logged and walked as cbEventReceived does.
    void processDocument(const Bytes& body);

    int32_t m_State;
    Core::Refcounting::SmartPtr<StackPtr> m_Stack;
    Core::Refcounting::SmartPtr<Utils::SubscriptionPtr> m_Subscription;
    int32_t m_LastVersion;

    Events::Signal1<Core::Refcounting::SmartPtr<ConferenceInfoPtr>> sigPending;
    Events::Signal1<Core::Refcounting::SmartPtr<ConferenceInfoPtr>> sigActive;
    Events::Signal2<Core::Refcounting::SmartPtr<ConferenceInfoPtr>, bool> sigInactive;
    Events::Signal2<Core::Refcounting::SmartPtr<ConferenceInfoPtr>,
                    Core::Refcounting::SmartPtr<Ovra::Call::ParticipantsPtr>>
        sigParticipantsChanged;
    Events::Signal2<Core::Refcounting::SmartPtr<ConferenceInfoPtr>, Ovra::Call::ConferenceDescriptions>
        sigDescriptionsReceived;
};

}  // namespace Service
}  // namespace Sip
}  // namespace Ovra
