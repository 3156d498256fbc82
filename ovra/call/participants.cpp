#include "ovra/call/participants.h"

namespace Ovra {
namespace Call {

using Core::Refcounting::SmartPtr;

namespace {

// Equal when neither orders before the other; an empty pointer equals only
// another empty one.
bool sameUri(const SmartPtr<Sip::UriPtr>& a, const SmartPtr<Sip::UriPtr>& b) {
    return !(a < b) && !(b < a);
}

}  // namespace

ParticipantPtr::ParticipantPtr() : status(ParticipantDisconnected) {}

ParticipantPtr::~ParticipantPtr() = default;

ParticipantsPtr::ParticipantsPtr() = default;

ParticipantsPtr::~ParticipantsPtr() = default;

bool ParticipantsPtr::addParticipant(const ParticipantRef& participant) {
    if (!participants.Detach()) return true;
    participants.Append(participant);
    if (!participant.isNull())
        Events::Connect(participant->sigStateChanged, this,
                        &ParticipantsPtr::cbParticipantStateChanged);
    sigParticipantAdded(ListRef(this), participant, Events::CallQueued);
    return true;
}

bool ParticipantsPtr::removeParticipant(const ParticipantRef& participant) {
    if (participants.Remove(participant) > 0)
        sigParticipantRemoved(ListRef(this), participant, Events::CallQueued);
    return true;
}

void ParticipantsPtr::cbParticipantStateChanged(ParticipantRef participant) {
    sigParticipantChanged(ListRef(this), participant, Events::CallQueued);
}

ParticipantsPtr::ParticipantRef ParticipantsPtr::getParticipant(unsigned int index) const {
    return index < participants.Count() ? participants[index] : ParticipantRef();
}

ParticipantsPtr::ParticipantRef ParticipantsPtr::getParticipant(
    const SmartPtr<Sip::UriPtr>& uri) const {
    for (const ParticipantRef& member : participants)
        if (!member.isNull() && sameUri(member->uri, uri)) return member;
    return ParticipantRef();
}

bool ParticipantsPtr::Contains(const SmartPtr<Sip::UriPtr>& uri) const {
    return !getParticipant(uri).isNull();
}

bool ParticipantsPtr::Contains(const ParticipantRef& participant) const {
    return !participant.isNull() && Contains(participant->uri);
}

}  // namespace Call
}  // namespace Ovra
