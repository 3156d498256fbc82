#pragma once

// The call as the core library sees it, the caller that hands calls out,
// the provider through which a call asks the application about its media,
// and the cookie that reports the outcome of an asynchronous request. The
// SIP call and the SIP caller implement the call and the caller; only the
// core library implements the provider.

#include <cstdint>

#include "ovra/call/participants.h"
#include "ovra/container/list.h"
#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/sdp/media_helper.h"
#include "ovra/sdp/sdp_types.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/uriheader.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {
namespace Dialogs {
class IncomingReferPtr;
}
}  // namespace Sip

namespace Events {

// The outcome of an asynchronous request, reported by its signals.
class StatusCookiePtr : public Object, public Core::RefCountable {
public:
    using CookieRef = Core::Refcounting::SmartPtr<StatusCookiePtr>;

    StatusCookiePtr();
    ~StatusCookiePtr() override;

    // Sends the request again where a subclass knows how; here nothing.
    virtual bool Start();

    // Set when the request was already under way as the cookie was made.
    bool m_Started = false;
    int m_Value = 0;  // kept for the application, not used by the library
    Signal1<CookieRef> sigChanged;  // not emitted by the library
    Signal2<CookieRef, int> sigSuccess;
    Signal2<CookieRef, int> sigFailure;
};

}  // namespace Events

namespace Call {

// What only the media engine knows about a call's media: SRTP mode and
// keys, local RTP ports and codecs. Implemented by the application, held by
// calls as a plain pointer, never owned.
class PropertyProvider {
public:
    virtual ~PropertyProvider();

    // The "inline" key for the kind; empty when there is none. The flag is
    // false only for a description that came with the ACK of our 2xx.
    virtual Bytes getOurKeyForSRTP(Sdp::Types::AV kind, bool keyFlag) const = 0;
    // 0 plain only, 1 plain then secure, 2 secure then plain, 3 secure only;
    // any other value offers and accepts no audio or video.
    virtual int getSrtpMode() const = 0;
    // The low 16 bits are the port.
    virtual int getAudioPort() const = 0;
    virtual int getVideoPort() const = 0;
    // Writes our formats on ours, against remote when answering (null for an
    // offer); true when ours now carries codecs the remote side offered.
    virtual bool setAudioCodecs(Sdp::Helpers::AVMedia& ours,
                                const Sdp::Helpers::AVMedia* remote) const = 0;
    virtual bool setVideoCodecs(Sdp::Helpers::AVMedia& ours,
                                const Sdp::Helpers::AVMedia* remote) const = 0;
    // Whether a changed remote re-offer can be taken; the fallback is asked
    // only when the first says no.
    virtual bool checkOfferedCodecs(const Core::Refcounting::SmartPtr<Sdp::MessagePtr>& offer) const = 0;
    virtual bool checkOfferedCodecsFallback(
        const Core::Refcounting::SmartPtr<Sdp::MessagePtr>& offer) const = 0;
};

enum call_state_t : uint32_t {
    Closed = 0,
    Outgoing = 1,
    RemoteAlerting = 2,
    IncomingOffered = 3,
    Accepting = 4,
    Active = 5,
    Held = 6,
    HoldRequested = 7,
    ResumeRequested = 8,
    VideoChangeRequested = 9,
    HeldByRemote = 10,
};

// Every value but Video opens an audio-only call.
enum call_type_t { Audio = 0, Video = 1 };

// Other values send an INFO without a body.
enum info_type_t { PictureFastUpdate = 0, SessionInfo = 1 };

// A call, driven by the core library and reporting through its signals.
class CallPtr : public Events::Object, public Core::RefCountable {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;
    using CallRef = SmartPtr<CallPtr>;
    using SdpRef = SmartPtr<Sdp::MessagePtr>;
    using MessageRef = SmartPtr<Sip::MessagePtr>;
    using UriRef = SmartPtr<Sip::UriPtr>;
    using ParticipantsRef = SmartPtr<ParticipantsPtr>;

    CallPtr();
    ~CallPtr() override;

    virtual bool SetPropertyProvider(const PropertyProvider* provider) = 0;
    virtual bool isPropertyProvider(const PropertyProvider* provider) const = 0;
    virtual bool Open(call_type_t type, const ParticipantsRef& participants, bool conference,
                      CallRef callToMerge, const Container::List<Bytes>& sessionInfo) = 0;
    virtual bool Close(bool) = 0;
    virtual bool Accept(Sdp::Types::Direction audio, Sdp::Types::Direction video) = 0;
    virtual bool Ignore() = 0;
    virtual bool Deflect(const UriRef& target) = 0;
    virtual bool ReInvite() = 0;
    virtual bool ToggleHold() = 0;
    // None removes video.
    virtual bool SetVideo(Sdp::Types::Direction video) = 0;
    // Opened here rather than received.
    virtual bool isOutgoing() const = 0;
    virtual bool CancelVideo() = 0;
    virtual bool SendInfo(info_type_t type) = 0;
    virtual bool SetRecordPref(const Bytes& recordPref) = 0;
    virtual SmartPtr<Events::StatusCookiePtr> SendRefer(const UriRef& target, CallRef otherCall);
    virtual const Container::List<UriRef>& getAssertedIdentities() const = 0;
    virtual Container::List<Bytes> getSupported() const = 0;
    virtual Bytes getCallId() const;
    virtual Bytes getToTag() const;
    virtual Bytes getFromTag() const;
    virtual void setSubscribeConferenceInfo(bool subscribe) = 0;
    virtual Bytes getTransferIdTag() const = 0;
    virtual Bytes getTheirKeyForSRTP(const Sdp::Helpers::AVMedia& line) const;
    // True when the information changed.
    virtual bool setSessionExtraInfo(const Container::List<Bytes>& info) = 0;
    virtual Container::List<Bytes> sessionExtraInfo() const;
    virtual void setAnonymousCall() = 0;
    virtual bool isConference() const;
    virtual UriRef getConferenceInitiator() const;
    virtual UriRef getConferenceId() const;
    virtual void addParticipants(const ParticipantsRef& participants);
    virtual void removeParticipants(const ParticipantsRef& participants);
    // The URI that names the call's remote end.
    virtual UriRef getUri() const;

    Events::Signal2<CallRef, SdpRef> sigAddVideo;
    Events::Signal1<CallRef> sigUpdateFailed;
    // Requested state and direction of a change that may be sent again.
    Events::Signal3<CallRef, call_state_t, Sdp::Types::Direction> sigPendingUpdate;
    // New state, old state, their current description, ours.
    Events::Signal5<CallRef, call_state_t, call_state_t, SdpRef, SdpRef> sigStateChanged;
    Events::Signal2<CallRef, MessageRef> sigClosed;
    Events::Signal1<CallRef> sigVideoClosed;
    Events::Signal1<CallRef> sigPictureFastUpdate;
    Events::Signal1<CallRef> sigSessionInfoChanged;
    Events::Signal2<CallRef, Bytes> sigSecurityClass;
    Events::Signal0 sigCallInfoSubscriptionEnded;
    Events::Signal2<CallRef, ParticipantsRef> sigParticipantsChanged;
    Events::Signal2<CallRef, ConferenceDescriptions> sigDescriptionsReceived;
    Events::Signal2<CallRef, MessageRef> sigProvisional;
    Events::Signal2<CallRef, unsigned short> sigReferDone;
    Events::Signal2<CallRef, unsigned short> sigReferFailed;
    Events::Signal1<CallRef> sigTransferred;
    Events::Signal2<CallRef, const Bytes&> sigRemoteEventReceived;
    // The remote party asks us to call its REFER's target (blind transfer);
    // the receiver places that call and reports it through the REFER.
    Events::Signal2<CallRef, SmartPtr<Sip::Dialogs::IncomingReferPtr>> sigTransferRequested;

    call_state_t m_State = Closed;
    // From the History-Info headers of an incoming INVITE.
    Container::List<SmartPtr<Sip::UriHeaderPtr>> m_HistoryInfo;
    // From the Diversion header of an incoming INVITE.
    UriRef m_DiversionUri;
    // Never owned.
    const PropertyProvider* m_PropertyProvider = nullptr;
    ParticipantsRef m_Participants;
};

// Where the core library gets its calls: new outgoing ones on request,
// incoming ones through sigIncomingCall.
class CallerPtr : public Events::Object, public Core::RefCountable {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    CallerPtr();
    ~CallerPtr() override;

    virtual SmartPtr<CallPtr> initializeCall(const SmartPtr<Sip::UriPtr>& uri) const = 0;

    // The new call, the remote party's offer, the INVITE.
    Events::Signal3<SmartPtr<CallPtr>, SmartPtr<Sdp::MessagePtr>, SmartPtr<Sip::MessagePtr>>
        sigIncomingCall;
};

}  // namespace Call
}  // namespace Ovra
