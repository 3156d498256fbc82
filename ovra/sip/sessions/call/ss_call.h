#pragma once

#include <cstdint>

#include "ovra/call/call_interfaces.h"
#include "ovra/container/list.h"
#include "ovra/events/signal.h"
#include "ovra/sdp/media_helper.h"
#include "ovra/sip/services/conferenceinfo/conferenceinfo.h"
#include "ovra/sip/sessions/call/ss_conferencecall.h"
#include "ovra/sip/sessions/incoming_refer.h"
#include "ovra/sip/sessions/ss_sip_media_part.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sdp {
namespace Attributes {
class crypto;
}
}  // namespace Sdp

namespace Sip {
namespace Utils {
class ReferPtr;
}
namespace Service {
class ConferenceInfoPtr;
}

namespace Dialogs {

class CallSdp;
class ConferenceCallPtr;

enum class CallState : uint32_t {
    sIncoming = 1,
    sVideoOffered = 2,
    sOutgoing = 3,
    sActive = 6,
    sUpdating = 7,
    sClosed = 8,
};

// The call media part: the audio and video of a media session. The call
// object drives it through the control operations and hears it through its
// signals; the media session drives it through the media part base. Its
// own state is a number apart from the base's.
class CallPtr : public MediaPartPtr {
public:
    using Direction = Sdp::Types::Direction;
    using AV = Sdp::Types::AV;
    using PartRef = SmartPtr<CallPtr>;

    explicit CallPtr(bool trace);
    ~CallPtr() override;

    // The audio and video lines of an offer, into our pending description;
    // useStored takes the stored directions instead of the two given.
    bool createSdpOffer(Direction audio, Direction video, bool useStored) override;
    void handleClose(SmartPtr<MessagePtr> message) override;
    // The answer to the remote side's new description.
    void handleNewSdp(bool withAck) override;
    void handleRollback() override;
    void handleCommit() override;
    void handleStopAsking() override;
    void handleAccept(SmartPtr<ResponsePtr> response) override;
    void handleReject(int code) override;
    void handleIncoming() override;
    void handleProvisional(SmartPtr<MessagePtr> message) override;
    void handleInfo(SmartPtr<RequestPtr> request) override;
    void handleRemoteEvent(const Bytes& event) override;
    // A REFER of the remote party: followed while the call is established.
    void handleRefer(const SmartPtr<IncomingReferPtr>& refer);

    // Control, from the call object.
    bool Start(Ovra::Call::call_type_t type, SmartPtr<Ovra::Call::ParticipantsPtr> participants, bool conference,
               SmartPtr<Ovra::Call::CallPtr> callToMerge);
    // Stores the directions and writes the answer, or our offer when the
    // INVITE carried none; then votes. Always true.
    bool Accept(Direction audio, Direction video);
    bool Close(bool decline);
    bool Ignore();
    bool Deflect(SmartPtr<UriPtr> target);
    bool ReInvite();
    bool PutOnHold(bool hold);
    bool SetVideo(Direction video);
    bool CancelVideo();
    bool SetRecordPref(const Bytes& recordPref);
    // A REFER in the call's dialog; null when nothing was sent.
    SmartPtr<Events::StatusCookiePtr> sendRefer(const SmartPtr<UriPtr>& target,
                                                const SmartPtr<UriPtr>& transferTarget,
                                                SmartPtr<Ovra::Call::CallPtr> callToReplace);

    // Offers and answers.
    bool addAudioMediaLines(Direction direction);
    bool addVideoMediaLines(Direction direction);
    void addMediaLine(SmartPtr<Sdp::MessagePtr> description, AV kind, int index, Direction direction,
                      bool secure);
    void addCrypto(AV kind, Sdp::Helpers::AVMedia& line, int tag, bool keyFlag);
    void addCrypto(AV kind, Sdp::Helpers::AVMedia& line, Sdp::Attributes::crypto& offered,
                   bool keyFlag);
    bool checkSdpProtocol(const Bytes& protocol);
    bool applyOfferedSdp(Direction audio, Direction video, bool keyFlag);
    Direction DirectionAccordingOffer(Direction offered) const;

    bool SetPropertyProvider(const Ovra::Call::PropertyProvider* provider);
    const Ovra::Call::PropertyProvider* GetPropertyProvider() const { return m_PropertyProvider; }

    // The media session's INVITE dialog.
    Bytes getCallId() const;
    Bytes getToTag() const;
    Bytes getFromTag() const;
    Container::List<Bytes> getSupported() const;

    // The answering party's name-address, from the 2xx to our INVITE.
    bool setTransferIdTag(const Container::List<Bytes>& values);
    void setTransferIdTag(const Bytes& value);
    Bytes getTransferIdTag() const { return m_TransferIdTag; }

    void identitiesUpdated();
    void setAnonymousCall();
    void setAppearanceIndex(int index) { m_AppearanceIndex = index; }
    int AppearanceIndex() const { return m_AppearanceIndex; }
    void setXVantrelSessionInfo(bool on) { m_XVantrelSessionInfo = on; }
    bool hasXVantrelSessionInfo() const { return m_XVantrelSessionInfo; }

    // Conference support: a conference call exists once the call is one.
    void setSubscribeConferenceInfo(bool subscribe) { m_SubscribeConferenceInfo = subscribe; }
    // True creates the conference call; false does nothing.
    void setConference(bool conference);
    void setConferenceInitiator(const SmartPtr<UriPtr>& initiator);
    void setConferenceId(const SmartPtr<UriPtr>& focus);
    SmartPtr<UriPtr> getConferenceInitiator() const;
    SmartPtr<UriPtr> getConferenceId() const;
    void addParticipants(SmartPtr<Ovra::Call::ParticipantsPtr> participants);
    void removeParticipants(SmartPtr<Ovra::Call::ParticipantsPtr> participants);
    bool isConference() const;
    // Out of the dialog, the service starts toward it while idle.
    void setConferenceSubscriptionsUri(const Bytes& uri);
    bool hasConferenceInfoForSubscription() const;
    // The far end named itself a focus in the dialog (RFC 4579): the call
    // becomes one of its conference, whose users we subscribe to in the
    // dialog.
    void joinFocus(const SmartPtr<UriPtr>& focus);
    void createConferenceCall();
    void createConferenceInfo();
    void cbParticipantsChanged(SmartPtr<Service::ConferenceInfoPtr> service,
                               SmartPtr<Ovra::Call::ParticipantsPtr> participants);
    void cbDescriptionsReceived(SmartPtr<Service::ConferenceInfoPtr> service,
                                Ovra::Call::ConferenceDescriptions descriptions);
    void cbConferenceInfoInactive(SmartPtr<Service::ConferenceInfoPtr> service, bool wasPending);

    void setState(CallState state);
    // Every line at port 0, then sent: the session ends or updates the dialog.
    void closeCall();
    void referDone(SmartPtr<Utils::ReferPtr> refer, unsigned short code);
    void referFailed(SmartPtr<Utils::ReferPtr> refer, unsigned short code);

    CallState m_CallState;
    SmartPtr<Ovra::Call::ParticipantsPtr> m_Participants;
    Bytes m_TransferIdTag;
    SmartPtr<Ovra::Call::CallPtr> m_CallToMerge;
    bool m_XVantrelSessionInfo;
    const Ovra::Call::PropertyProvider* m_PropertyProvider;
    Direction m_AudioDirection;
    Direction m_VideoDirection;
    int m_AppearanceIndex;
    SmartPtr<ConferenceCallPtr> m_ConferenceCall;
    Bytes m_ConferenceSubscriptionsUri;
    SmartPtr<Service::ConferenceInfoPtr> m_ConferenceInfo;
    bool m_SubscribeConferenceInfo;

    Events::Signal2<PartRef, CallState> sigStateChanged;
    Events::Signal2<PartRef, SmartPtr<MessagePtr>> sigProvisional;
    Events::Signal1<PartRef> sigOpened;
    Events::Signal2<PartRef, SmartPtr<MessagePtr>> sigClosed;
    Events::Signal2<PartRef, int> sigUpdateFailed;
    Events::Signal2<PartRef, SmartPtr<Sdp::MessagePtr>> sigUpdate;
    Events::Signal1<PartRef> sigVideoClosed;
    Events::Signal2<PartRef, SmartPtr<RequestPtr>> sigInfoReceived;
    Events::Signal0 sigIdentitiesUpdated;
    Events::Signal2<PartRef, const Bytes&> sigRemoteEventReceived;
    Events::Signal2<PartRef, SmartPtr<IncomingReferPtr>> sigReferReceived;
    Events::Signal2<PartRef, SmartPtr<Sdp::MessagePtr>> sigAddVideo;
    Events::Signal1<unsigned short> sigReferDone;
    Events::Signal1<unsigned short> sigReferFailed;
    Events::Signal1<SmartPtr<Ovra::Call::ParticipantsPtr>> sigParticipantsChanged;
    Events::Signal0 sigCallInfoSubscriptionEnded;
    Events::Signal1<Ovra::Call::ConferenceDescriptions> sigDescriptionsReceived;

private:
    // The SDP side over the media session's descriptions, made afresh for
    // each operation.
    CallSdp sdp();
    // Assigns and emits, without the clean-up of a close.
    void enterState(CallState state);
    bool inState(CallState a, CallState b) const { return m_CallState == a || m_CallState == b; }
};

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
