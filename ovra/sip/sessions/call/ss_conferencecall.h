#pragma once

#include "ovra/call/call_interfaces.h"
#include "ovra/call/participants.h"
#include "ovra/container/list.h"
#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/sip/uriheader.h"

namespace Ovra {
namespace Sip {

namespace Service {
class ConferenceInfoPtr;
}
namespace Utils {
class ReferPtr;
}

namespace Dialogs {

class CallPtr;

// The companion of a call part whose dialog leads to a conference focus:
// it adds and removes participants by REFER inside that dialog, one REFER
// at a time (additions first), and runs the conference-info subscription
// that tells who is in. Every signal of its own is queued.
class ConferenceCallPtr : public Events::Object, public Core::RefCountable {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;
    using UriRef = SmartPtr<UriPtr>;
    using ServiceRef = SmartPtr<Service::ConferenceInfoPtr>;
    using ParticipantsRef = SmartPtr<Ovra::Call::ParticipantsPtr>;

    ConferenceCallPtr(SmartPtr<CallPtr> call, SmartPtr<Ovra::Call::CallPtr> callToMerge);
    ~ConferenceCallPtr() override;

    void setConferenceInitiator(const UriRef& initiator) { m_ConferenceInitiator = initiator; }
    const UriRef& getConferenceInitiator() const { return m_ConferenceInitiator; }
    void setConferenceId(const UriRef& id) { m_ConferenceId = id; }
    UriRef getConferenceId() const { return m_ConferenceId; }
    void setConferenceInfo(ServiceRef service);
    // Subscribes when forced or when the stack's setting asks for it.
    void subscribeConferenceInfo(bool force);
    // Ends the subscription; sigConferenceInfoUnsubscribed follows.
    void unsubscribeInDialogConferenceInfo();
    void addParticipants(const ParticipantsRef& participants);
    void removeParticipants(const ParticipantsRef& participants);

    void cbStartConferenceInfoSubscrioption();
    // Sends the next queued REFER when nothing holds it back.
    void addRemoveParticipant();
    void cbConferenceInfoActive(ServiceRef service);
    void cbConferenceInfoInactive(ServiceRef service, bool wasPending);
    void cbConferenceInfoUnsubscribed(ServiceRef service, bool wasPending);
    void cbReferDone(SmartPtr<Utils::ReferPtr> refer, unsigned short code);
    void cbReferFailed(SmartPtr<Utils::ReferPtr> refer, unsigned short code);

    SmartPtr<CallPtr> m_Call;
    Container::List<UriRef> m_Additions;
    Container::List<UriRef> m_Removals;
    bool m_Referring;
    UriRef m_ConferenceInitiator;
    UriRef m_ConferenceId;
    ServiceRef m_ConferenceInfo;
    SmartPtr<Ovra::Call::CallPtr> m_CallToMerge;

    Events::Signal0 sigStartSubscription;
    Events::Signal0 sigParticipantsQueued;
    Events::Signal0 sigConferenceInfoUnsubscribed;

private:
    // The participant of the call part's list with that URI; null when none.
    SmartPtr<Ovra::Call::ParticipantPtr> known(const UriRef& uri) const;
    void setStatus(const UriRef& uri, Ovra::Call::participant_state_t status) const;
    // The Replaces value of the call to merge, using it up, when it may
    // stand in for uri; empty otherwise.
    Bytes takeReplaces(const UriRef& uri);
    // A REFER that could not go out counts as a failed one.
    void referNotSent(const UriRef& uri);
    void afterFailure(const Container::List<UriRef>& referred);
};

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
