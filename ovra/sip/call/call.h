#pragma once

#include <cstdint>

#include "ovra/call/call_interfaces.h"
#include "ovra/container/list.h"
#include "ovra/events/timer.h"
#include "ovra/sdp/sdp_types.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

class ManagedNICTPtr;
class RequestPtr;
class ResponsePtr;

namespace Dialogs {
class CallPtr;
enum class CallState : uint32_t;
}  // namespace Dialogs

namespace Call {

class CallerPtr;

// The SIP call: the call interface over one call media part. It lets
// through what the call's state allows, turns the part's events into the
// call's states and signals, follows the remote party's asserted
// identities for transfers, and prepares the retry of a change refused
// with 491. Its states are kept and logged as numbers.
class CallPtr : public Ovra::Call::CallPtr {
public:
    using call_state_t = Ovra::Call::call_state_t;
    using Direction = Sdp::Types::Direction;
    using PartRef = SmartPtr<Dialogs::CallPtr>;
    using CallerRef = SmartPtr<const CallerPtr>;
    using UriList = Container::List<UriRef>;
    using TextList = Container::List<Bytes>;

    // One hold, resume or video change sent as a re-INVITE, and the wait
    // before it may go again after a 491.
    class PendingData : public Core::RefCountable {
    public:
        PendingData(call_state_t action, Direction direction);
        ~PendingData() override;

        // Arms the wait: 2100 to 3990 ms when the call owns the Call-ID,
        // else 0 to 1990 ms, in steps of 10 ms. False when the timer
        // refused.
        bool start(bool ownsCallId);
        // Whether the change still makes sense in state.
        bool acceptState(call_state_t state) const;

        call_state_t getAction() const { return m_Action; }
        Direction getDirection() const { return m_Direction; }
        Events::Timer& getTimer() { return m_Timer; }
        const Events::Timer& getTimer() const { return m_Timer; }

    private:
        call_state_t m_Action;
        Direction m_Direction;
        Events::Timer m_Timer;
    };

    CallPtr();
    ~CallPtr() override;

    bool SetPropertyProvider(const Ovra::Call::PropertyProvider* provider) override;
    bool isPropertyProvider(const Ovra::Call::PropertyProvider* provider) const override;
    bool Open(Ovra::Call::call_type_t type, const ParticipantsRef& participants, bool conference,
              CallRef callToMerge, const TextList& sessionInfo) override;
    bool Close(bool decline) override;
    bool Accept(Direction audio, Direction video) override;
    bool Ignore() override;
    bool Deflect(const UriRef& target) override;
    bool ReInvite() override;
    bool ToggleHold() override;
    bool SetVideo(Direction video) override;
    bool isOutgoing() const override;
    bool CancelVideo() override;
    bool SendInfo(Ovra::Call::info_type_t type) override;
    bool SetRecordPref(const Bytes& recordPref) override;
    SmartPtr<Events::StatusCookiePtr> SendRefer(const UriRef& target, CallRef otherCall) override;
    const UriList& getAssertedIdentities() const override;
    TextList getSupported() const override;
    Bytes getCallId() const override;
    Bytes getToTag() const override;
    Bytes getFromTag() const override;
    void setSubscribeConferenceInfo(bool subscribe) override;
    Bytes getTransferIdTag() const override;
    Bytes getTheirKeyForSRTP(const Sdp::Helpers::AVMedia& line) const override;
    bool setSessionExtraInfo(const TextList& info) override;
    TextList sessionExtraInfo() const override;
    void setAnonymousCall() override;
    // One tone by INFO (application/dtmf-relay), for a peer without
    // telephone events; tones wait their turn behind the INFO under way,
    // at most kMaxWaitingTones of them. False outside an established call.
    bool SendDtmfInfo(int tone);
    static const unsigned long kMaxWaitingTones = 32;
    // A tone the peer sent by INFO, numbered as SendDtmfInfo's.
    Events::Signal2<CallRef, int> sigDtmfInfoReceived;
    // The call to open takes another dialog's place (attended transfer,
    // pick-up): its INVITE carries these Replaces and Referred-By values.
    void setReplacing(const Bytes& replaces, const SmartPtr<UriHeaderPtr>& referredBy);
    // Calls on behalf of that identity (P-Preferred-Identity, RFC 3325), which
    // the server checks; null: the user's own.
    void setPreferredIdentity(const SmartPtr<UriPtr>& identity);
    bool isConference() const override;
    UriRef getConferenceInitiator() const override;
    UriRef getConferenceId() const override;
    void addParticipants(const ParticipantsRef& participants) override;
    void removeParticipants(const ParticipantsRef& participants) override;
    UriRef getUri() const override;

    // An outgoing call towards remote; false without a caller.
    bool Initialize(const CallerRef& caller, const UriRef& remote);
    // An incoming call over part, offered by invite; false without a caller.
    bool Initialize(const CallerRef& caller, PartRef part, const UriRef& remote,
                    const SmartPtr<RequestPtr>& invite);
    bool SetHold(bool hold);
    void setTransferIdTag(const Bytes& tag);
    void setState(call_state_t state);
    void connectSignals();
    void decideState(const SmartPtr<Sdp::MessagePtr>& remote);
    void updateAssertedIds();
    void checkForTransfer();
    void checkForDiversionHeader(const SmartPtr<RequestPtr>& invite);
    void onPendingUpdate();

    void cbProgress(PartRef part, Dialogs::CallState state);
    void cbOpened(PartRef part);
    void cbClosed(PartRef part, SmartPtr<MessagePtr> message);
    void cbProvisional(PartRef part, SmartPtr<MessagePtr> message);
    void cbUpdate(PartRef part, SmartPtr<Sdp::MessagePtr> description);
    void cbAddVideo(PartRef part, SmartPtr<Sdp::MessagePtr> offer);
    void cbUpdateFailed(PartRef part, int code);
    void cbVideoClosed(PartRef part);
    void cbParticipantsChanged(ParticipantsRef participants);
    void cbCallInfoSubscriptionEnded();
    void cbDescriptionsReceived(Ovra::Call::ConferenceDescriptions descriptions);
    void cbInfoReceived(PartRef part, SmartPtr<RequestPtr> request);
    void cbReferDone(unsigned short code);
    void cbReferFailed(unsigned short code);
    void cbIdentitiesUpdated();
    void cbRemoteEventReceived(PartRef part, const Bytes& event);
    void cbReferReceived(PartRef part, SmartPtr<Dialogs::IncomingReferPtr> refer);
    void cbInfoTrFail(SmartPtr<ManagedNICTPtr> transaction);
    void cbInfoTrOk(SmartPtr<ManagedNICTPtr> transaction, SmartPtr<ResponsePtr> response);
    void cbDtmfDone(SmartPtr<ManagedNICTPtr> transaction);
    void cbDtmfAnswered(SmartPtr<ManagedNICTPtr> transaction, SmartPtr<ResponsePtr> response);
    bool sendNextTone();

    PartRef m_Call;
    CallerRef m_Context;
    UriRef m_RemoteUri;
    SmartPtr<ManagedNICTPtr> m_InfoTransaction;
    SmartPtr<ManagedNICTPtr> m_DtmfTransaction;
    Container::List<int> m_WaitingTones;
    UriList m_AssertedIdentities;
    UriList m_TransferredIdentities;
    Bytes m_TransferIdTag;
    bool m_Outgoing;
    bool m_Anonymous;
    Bytes m_Replaces;
    SmartPtr<UriHeaderPtr> m_ReferredBy;
    SmartPtr<UriPtr> m_PreferredIdentity;
    SmartPtr<PendingData> m_PendingUpdate;
    bool m_SubscribeConferenceInfo;
    // While our own re-offer is under way, the state it was sent from (to
    // go back to when it fails); Closed when none is.
    call_state_t m_ReofferFrom;

private:
    // Stops hearing the part and lets it go.
    void releasePart();
    // The committed descriptions of the part's media session, theirs first.
    SmartPtr<Sdp::MessagePtr> theirCurrentSdp() const;
    SmartPtr<Sdp::MessagePtr> ourCurrentSdp() const;
};

}  // namespace Call
}  // namespace Sip
}  // namespace Ovra
