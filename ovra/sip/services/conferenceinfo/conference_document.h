#pragma once

#include <vector>

#include "ovra/call/participants.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {
namespace Service {

// One user of a conference as its focus tells the others of it.
struct ConferenceUser {
    Bytes entity;  // the user's address
    Bytes displayText;
    Ovra::Call::participant_state_t status = Ovra::Call::ParticipantConnected;
};

// A full conference-info document (RFC 4575) of the conference at entity:
// each user with one endpoint at the user's own address.
Bytes writeConferenceDocument(const Bytes& entity, unsigned int version, const std::vector<ConferenceUser>& users);

}  // namespace Service
}  // namespace Sip
}  // namespace Ovra
