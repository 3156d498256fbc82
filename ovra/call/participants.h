#pragma once

// The other parties of a call and the members of a conference, as the call
// layer keeps them and the core library reads them.

#include <cstdint>

#include "ovra/container/list.h"
#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/sip/uriheader.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Call {

// The values a party's status takes; conference documents map their
// endpoint status texts onto them.
enum participant_state_t : int32_t {
    ParticipantPending = 0,        // invited, not yet in (also while our REFER adds it)
    ParticipantDisconnecting = 1,  // leaving
    ParticipantConnected = 2,
    ParticipantDisconnected = 3,   // not, or no longer, in the call; the initial value
    ParticipantAlerting = 4,
    ParticipantOnHold = 5,
    ParticipantMutedViaFocus = 6,
};

// A party's directory details.
struct PartyInformation {
    Bytes userId;
    Bytes phoneNumber;
    Bytes extension;
    Bytes sipAddress;
};

// The three texts that describe a conference.
struct ConferenceDescriptions {
    Bytes displayText;
    Bytes subject;
    Bytes freeText;
};

// One party. Pointers to it compare by identity. It never signals by
// itself: whoever stores a new status emits sigStateChanged afterwards.
class ParticipantPtr : public Events::Object, public Core::RefCountable {
public:
    ParticipantPtr();
    ~ParticipantPtr() override;

    Core::Refcounting::SmartPtr<Sip::UriPtr> uri;
    // The P-Asserted-Identity URIs of a remote caller.
    Container::List<Core::Refcounting::SmartPtr<Sip::UriPtr>> identities;
    Bytes displayText;
    participant_state_t status;
    Bytes role;
    Call::PartyInformation partyInformation;
    Events::Signal1<Core::Refcounting::SmartPtr<ParticipantPtr>> sigStateChanged;
};

// Parties in insertion order; one may stand more than once. Members are
// found by URI (scheme and host without case, user, password and port
// exactly, parameters ignored), removed by identity. Every signal is queued.
class ParticipantsPtr : public Events::Object, public Core::RefCountable {
public:
    using ParticipantRef = Core::Refcounting::SmartPtr<ParticipantPtr>;
    using ListRef = Core::Refcounting::SmartPtr<ParticipantsPtr>;

    ParticipantsPtr();
    ~ParticipantsPtr() override;

    // Appends without a duplicate test and listens to the participant's
    // state changes; true in every case.
    bool addParticipant(const ParticipantRef& participant);
    // Drops every entry of this very object, signals once when any went;
    // true in every case. The participant stays connected to the list.
    bool removeParticipant(const ParticipantRef& participant);
    void cbParticipantStateChanged(ParticipantRef participant);

    ParticipantRef getParticipant(unsigned int index) const;
    ParticipantRef getParticipant(const Core::Refcounting::SmartPtr<Sip::UriPtr>& uri) const;
    bool Contains(const Core::Refcounting::SmartPtr<Sip::UriPtr>& uri) const;
    // By the participant's URI, not by the object.
    bool Contains(const ParticipantRef& participant) const;

    Container::List<ParticipantRef> participants;
    Events::Signal2<ListRef, ParticipantRef> sigParticipantAdded;
    Events::Signal2<ListRef, ParticipantRef> sigParticipantRemoved;
    Events::Signal2<ListRef, ParticipantRef> sigParticipantChanged;
};

}  // namespace Call
}  // namespace Ovra
