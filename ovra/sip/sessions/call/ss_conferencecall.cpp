#include "ovra/sip/sessions/call/ss_conferencecall.h"

#include "ovra/core/log.h"
#include "ovra/sip/server_settings.h"
#include "ovra/sip/services/conferenceinfo/conferenceinfo.h"
#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/call/ss_call_refer.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/utils/sip_refer.h"

OVRA_LOG_SOURCE("ovra/sip/sessions/call/ss_conferencecall")

namespace Ovra {
namespace Sip {
namespace Dialogs {

using Ovra::Call::ParticipantPtr;
using Ovra::Call::ParticipantsPtr;
using Service::ConferenceInfoPtr;

namespace {

bool supportsReplaces(const Container::List<Bytes>& tags) {
    for (const Bytes& tag : tags)
        if (tag.caseInsensitiveAsciiCompare(Bytes("replaces"))) return true;
    return false;
}

}  // namespace

ConferenceCallPtr::ConferenceCallPtr(SmartPtr<CallPtr> call, SmartPtr<Ovra::Call::CallPtr> callToMerge)
    : m_Call(call), m_Referring(false), m_CallToMerge(callToMerge) {
    Events::Connect(sigStartSubscription, this, &ConferenceCallPtr::cbStartConferenceInfoSubscrioption);
    Events::Connect(sigParticipantsQueued, this, &ConferenceCallPtr::addRemoveParticipant);
}

ConferenceCallPtr::~ConferenceCallPtr() = default;

void ConferenceCallPtr::setConferenceInfo(ServiceRef service) {
    if (m_ConferenceInfo.Raw() != service.Raw()) m_ConferenceInfo = service;
}

void ConferenceCallPtr::subscribeConferenceInfo(bool force) {
    bool setting = false;
    if (!m_Call.isNull() && !m_Call->m_MediaSession.isNull() && !m_Call->m_MediaSession->m_Stack.isNull())
        setting = m_Call->m_MediaSession->m_Stack->m_ServerSettings.subscribeConferenceInfo();
    if (force || setting) sigStartSubscription(Events::CallQueued);
}

void ConferenceCallPtr::cbStartConferenceInfoSubscrioption() {
    if (m_ConferenceInfo.isNull()) return;
    Events::Connect(m_ConferenceInfo->sigActive, this, &ConferenceCallPtr::cbConferenceInfoActive);
    Events::Connect(m_ConferenceInfo->sigInactive, this, &ConferenceCallPtr::cbConferenceInfoInactive);
    m_ConferenceInfo->Start(m_ConferenceId, false);
}

void ConferenceCallPtr::cbConferenceInfoActive(ServiceRef) { sigParticipantsQueued(Events::CallQueued); }

void ConferenceCallPtr::cbConferenceInfoInactive(ServiceRef, bool) {
    sigParticipantsQueued(Events::CallQueued);
}

void ConferenceCallPtr::unsubscribeInDialogConferenceInfo() {
    if (!m_ConferenceInfo.isNull() && m_ConferenceInfo->m_State != ConferenceInfoPtr::Idle) {
        Events::Connect(m_ConferenceInfo->sigInactive, this, &ConferenceCallPtr::cbConferenceInfoUnsubscribed);
        const int cseq = m_Call.isNull() || m_Call->m_MediaSession.isNull()
                             ? 0
                             : m_Call->m_MediaSession->getNextCSeq();
        m_ConferenceInfo->setCSeq(static_cast<unsigned int>(cseq));
        m_ConferenceInfo->Stop();
        return;
    }
    sigConferenceInfoUnsubscribed(Events::CallQueued);
}

void ConferenceCallPtr::cbConferenceInfoUnsubscribed(ServiceRef, bool) {
    sigConferenceInfoUnsubscribed(Events::CallQueued);
}

ConferenceCallPtr::SmartPtr<ParticipantPtr> ConferenceCallPtr::known(const UriRef& uri) const {
    if (uri.isNull() || m_Call.isNull() || m_Call->m_Participants.isNull()) return SmartPtr<ParticipantPtr>();
    return m_Call->m_Participants->getParticipant(uri);
}

void ConferenceCallPtr::setStatus(const UriRef& uri, Ovra::Call::participant_state_t status) const {
    const SmartPtr<ParticipantPtr> participant = known(uri);
    if (participant.isNull()) return;
    participant->status = status;
    participant->sigStateChanged(participant, Events::CallQueued);
}

void ConferenceCallPtr::addParticipants(const ParticipantsRef& participants) {
    if (!participants.isNull() && !m_Call.isNull()) {
        // The list may be the call part's own, which grows as we go.
        for (unsigned int i = 0; i < participants->participants.Count(); ++i) {
            const SmartPtr<ParticipantPtr> participant = participants->participants[i];
            if (participant.isNull() || participant->uri.isNull()) continue;
            if (m_Call->m_Participants.isNull()) m_Call->m_Participants = new ParticipantsPtr;
            const SmartPtr<ParticipantPtr> member = known(participant->uri);
            bool wanted = true;
            if (member.isNull())
                m_Call->m_Participants->addParticipant(participant);
            else
                wanted = member->status != Ovra::Call::ParticipantConnected;
            if (wanted && !m_Additions.Contains(participant->uri)) m_Additions.Append(participant->uri);
        }
    }
    sigParticipantsQueued(Events::CallQueued);
}

void ConferenceCallPtr::removeParticipants(const ParticipantsRef& participants) {
    if (!participants.isNull()) {
        for (unsigned int i = 0; i < participants->participants.Count(); ++i) {
            const SmartPtr<ParticipantPtr> participant = participants->participants[i];
            if (participant.isNull()) continue;
            const SmartPtr<ParticipantPtr> member = known(participant->uri);
            if (member.isNull() || member->status == Ovra::Call::ParticipantDisconnected) continue;
            if (!m_Removals.Contains(participant->uri)) m_Removals.Append(participant->uri);
        }
    }
    sigParticipantsQueued(Events::CallQueued);
}

Bytes ConferenceCallPtr::takeReplaces(const UriRef& uri) {
    if (m_CallToMerge.isNull()) return Bytes();
    if (!supportsReplaces(m_CallToMerge->getSupported())) return Bytes();
    const SmartPtr<ParticipantsPtr> theirs = m_CallToMerge->m_Participants;
    if (theirs.isNull() || !theirs->Contains(uri)) return Bytes();
    const Bytes value = Utils::replacesValue(*m_CallToMerge.Raw());
    m_CallToMerge = nullptr;
    return value;
}

void ConferenceCallPtr::addRemoveParticipant() {
    Container::List<UriRef>* queue = nullptr;
    bool addition = false;
    if (!m_Additions.isEmpty()) {
        queue = &m_Additions;
        addition = true;
    } else if (!m_Removals.isEmpty()) {
        queue = &m_Removals;
    } else {
        return;
    }
    if (m_Referring) return;
    if (!m_ConferenceInfo.isNull() && m_ConferenceInfo->m_State == ConferenceInfoPtr::Pending) return;
    m_Referring = true;

    const UriRef uri = (*queue)[0];
    queue->Remove(uri);
    setStatus(uri, Ovra::Call::ParticipantPending);

    SmartPtr<Utils::ReferPtr> refer;
    if (!m_Call.isNull() && !m_Call->m_MediaSession.isNull()) refer = m_Call->m_MediaSession->createRefer();
    if (refer.isNull()) {
        OVRA_WARN << "No REFER for the conference participant " << (uri.isNull() ? Bytes() : uri->toString(false));
        referNotSent(uri);
        return;
    }

    const Bytes replaces = takeReplaces(uri);
    Container::List<UriRef> targets;
    targets.Append(uri);
    refer->setReferTo(targets);
    if (addition) {
        refer->setMethod(Bytes("INVITE"));
        if (!replaces.isEmpty()) refer->setReplaces(replaces);
    } else {
        refer->setMethod(Bytes("BYE"));
    }
    Events::Connect(refer->succeeded, this, &ConferenceCallPtr::cbReferDone);
    Events::Connect(refer->failed, this, &ConferenceCallPtr::cbReferFailed);
    if (!refer->Start(m_ConferenceId)) {
        OVRA_WARN << "Conference REFER not sent for " << (uri.isNull() ? Bytes() : uri->toString(false));
        // No outcome will come: drop our slots so a late one cannot count twice.
        Events::Disconnect(refer->succeeded, this, &ConferenceCallPtr::cbReferDone);
        Events::Disconnect(refer->failed, this, &ConferenceCallPtr::cbReferFailed);
        referNotSent(uri);
    }
}

void ConferenceCallPtr::referNotSent(const UriRef& uri) {
    Container::List<UriRef> referred;
    referred.Append(uri);
    m_Referring = false;
    afterFailure(referred);
}

void ConferenceCallPtr::cbReferDone(SmartPtr<Utils::ReferPtr> refer, unsigned short) {
    SmartPtr<ConferenceCallPtr> self(this);
    m_Referring = false;
    if (!m_CallToMerge.isNull() && !refer.isNull()) {
        const Container::List<UriRef> referTo = refer->getReferTo();
        const SmartPtr<ParticipantsPtr> theirs = m_CallToMerge->m_Participants;
        if (!theirs.isNull() && !referTo.isEmpty() && theirs->Contains(referTo[0])) {
            const SmartPtr<Ovra::Call::CallPtr> merged = m_CallToMerge;
            m_CallToMerge = nullptr;
            merged->Close(true);
        }
    }
    addRemoveParticipant();
}

void ConferenceCallPtr::cbReferFailed(SmartPtr<Utils::ReferPtr> refer, unsigned short) {
    m_Referring = false;
    afterFailure(refer.isNull() ? Container::List<UriRef>() : refer->getReferTo());
}

void ConferenceCallPtr::afterFailure(const Container::List<UriRef>& referred) {
    // Closing the call part releases this object.
    SmartPtr<ConferenceCallPtr> self(this);
    for (const UriRef& uri : referred) setStatus(uri, Ovra::Call::ParticipantDisconnected);
    if (m_Call.isNull()) return;
    const SmartPtr<ParticipantsPtr> list = m_Call->m_Participants;
    const unsigned int count = list.isNull() ? 0 : list->participants.Count();
    for (unsigned int i = 0; i < count; ++i) {
        const SmartPtr<ParticipantPtr> participant = list->getParticipant(i);
        if (participant.isNull()) continue;
        if (participant->status == Ovra::Call::ParticipantPending ||
            participant->status == Ovra::Call::ParticipantConnected) {
            addRemoveParticipant();
            return;
        }
    }
    if (!m_Additions.isEmpty()) {
        addRemoveParticipant();
        return;
    }
    const SmartPtr<CallPtr> call = m_Call;
    call->Close(true);
    call->sigClosed(call, SmartPtr<MessagePtr>(), Events::CallQueued);
}

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
