#include "ovra/call/call_interfaces.h"

#include "ovra/core/log.h"
#include "ovra/sip/sessions/incoming_refer.h"

OVRA_LOG_SOURCE("ovra/call/call_interfaces")

namespace Ovra {
namespace Events {

StatusCookiePtr::StatusCookiePtr() = default;
StatusCookiePtr::~StatusCookiePtr() = default;

bool StatusCookiePtr::Start() { return false; }

}  // namespace Events

namespace Call {

PropertyProvider::~PropertyProvider() = default;

CallPtr::CallPtr() : m_Participants(new ParticipantsPtr) {}

CallPtr::~CallPtr() { OVRA_INFO; }

Core::Refcounting::SmartPtr<Events::StatusCookiePtr> CallPtr::SendRefer(const UriRef&, CallRef) {
    return SmartPtr<Events::StatusCookiePtr>();
}

Bytes CallPtr::getCallId() const { return Bytes(); }
Bytes CallPtr::getToTag() const { return Bytes(); }
Bytes CallPtr::getFromTag() const { return Bytes(); }
Bytes CallPtr::getTheirKeyForSRTP(const Sdp::Helpers::AVMedia&) const { return Bytes(); }
Container::List<Bytes> CallPtr::sessionExtraInfo() const { return Container::List<Bytes>(); }
bool CallPtr::isConference() const { return false; }
CallPtr::UriRef CallPtr::getConferenceInitiator() const { return UriRef(); }
CallPtr::UriRef CallPtr::getConferenceId() const { return UriRef(); }
void CallPtr::addParticipants(const ParticipantsRef&) {}
void CallPtr::removeParticipants(const ParticipantsRef&) {}
CallPtr::UriRef CallPtr::getUri() const { return UriRef(); }

CallerPtr::CallerPtr() = default;
CallerPtr::~CallerPtr() = default;

}  // namespace Call
}  // namespace Ovra
