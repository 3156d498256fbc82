#pragma once

// The other parties of a call and the members of a conference. Least form:
// completed with the conference participants they belong to; until then
// only what a call needs of them (a list, lookups by URI, add and remove
// with their signals).

#include <cstdint>

#include "ovra/container/list.h"
#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/sip/uriheader.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Call {

enum participant_state_t : int32_t {
    ParticipantPending = 0,
    ParticipantDisconnecting = 1,
    ParticipantConnected = 2,
    ParticipantDisconnected = 3,  // also a new participant's
    ParticipantAlerting = 4,
    ParticipantOnHold = 5,
    ParticipantMutedViaFocus = 6,
};

// The three texts that describe a conference.
struct ConferenceDescriptions {
    Bytes displayText;
    Bytes subject;
    Bytes freeText;
};

class ParticipantPtr : public Events::Object, public Core::RefCountable {
public:
    ParticipantPtr() = default;
    ~ParticipantPtr() override = default;

    Core::Refcounting::SmartPtr<Sip::UriPtr> uri;
    Container::List<Core::Refcounting::SmartPtr<Sip::UriPtr>> identities;
    participant_state_t status = ParticipantDisconnected;
    Events::Signal1<Core::Refcounting::SmartPtr<ParticipantPtr>> sigStateChanged;
};

class ParticipantsPtr : public Events::Object, public Core::RefCountable {
public:
    using ParticipantRef = Core::Refcounting::SmartPtr<ParticipantPtr>;
    using ListRef = Core::Refcounting::SmartPtr<ParticipantsPtr>;
    using UriRef = Core::Refcounting::SmartPtr<Sip::UriPtr>;

    ParticipantsPtr() = default;
    ~ParticipantsPtr() override = default;

    bool addParticipant(const ParticipantRef& participant) {
        participants.Append(participant);
        if (!participant.isNull())
            Events::Connect(participant->sigStateChanged, this,
                            &ParticipantsPtr::cbParticipantStateChanged);
        sigParticipantAdded(ListRef(this), participant, Events::CallQueued);
        return true;
    }

    bool removeParticipant(const ParticipantRef& participant) {
        const ParticipantRef wanted(participant);  // may live in an entry that goes
        bool removed = false;
        for (auto it = participants.begin(); it != participants.end(); ++it) {
            if (it->Raw() != wanted.Raw()) continue;
            it.Remove();
            removed = true;
        }
        if (removed) sigParticipantRemoved(ListRef(this), wanted, Events::CallQueued);
        return true;
    }

    void cbParticipantStateChanged(ParticipantRef participant) {
        sigParticipantChanged(ListRef(this), participant, Events::CallQueued);
    }

    unsigned int Count() const { return participants.Count(); }

    ParticipantRef getParticipant(unsigned int index) const {
        return index < participants.Count() ? participants[index] : ParticipantRef();
    }

    ParticipantRef getParticipant(const UriRef& uri) const {
        for (const ParticipantRef& member : participants)
            if (!member.isNull() && !(member->uri < uri) && !(uri < member->uri)) return member;
        return ParticipantRef();
    }

    bool Contains(const UriRef& uri) const { return !getParticipant(uri).isNull(); }

    Container::List<ParticipantRef> participants;
    Events::Signal2<ListRef, ParticipantRef> sigParticipantAdded;
    Events::Signal2<ListRef, ParticipantRef> sigParticipantRemoved;
    Events::Signal2<ListRef, ParticipantRef> sigParticipantChanged;
};

}  // namespace Call
}  // namespace Ovra
