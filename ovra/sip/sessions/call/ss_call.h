#pragma once

#include <cstdint>

#include "ovra/container/list.h"
#include "ovra/events/signal.h"
#include "ovra/sdp/media_helper.h"
#include "ovra/sip/sessions/ss_sip_media_part.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Call {
class PropertyProvider;
}

namespace Sdp {
namespace Attributes {
class crypto;
}
}  // namespace Sdp

namespace Sip {
namespace Dialogs {

class CallSdp;

enum class CallState : uint32_t {
    sIncoming = 1,
    sVideoOffered = 2,
    sOutgoing = 3,
    sActive = 6,
    sUpdating = 7,
    sClosed = 8,
};

// The call media part: the audio and video of a media session. Completed
// with the call it belongs to; for now it keeps what the media session
// tells it and answers the media session's questions.
class CallPtr : public MediaPartPtr {
public:
    explicit CallPtr(bool trace);
    ~CallPtr() override;

    using Direction = Sdp::Types::Direction;
    using AV = Sdp::Types::AV;

    // The audio and video lines of an offer, into our pending description;
    // useStored takes the stored directions instead of the two given.
    bool createSdpOffer(Direction audio, Direction video, bool useStored) override;
    // The answer to the remote side's new description.
    void handleNewSdp(bool withAck) override;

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

    // Answers an incoming call: stores the directions and writes the answer,
    // or our offer when the INVITE carried none. Completed with the call's
    // states and votes.
    bool Accept(Direction audio, Direction video);
    // Re-offer edits of our pending description; sending them is completed
    // with the call's states.
    bool PutOnHold(bool hold);
    bool SetVideo(Direction video);
    bool SetRecordPref(const Bytes& recordPref);
    void closeCall();

    bool SetPropertyProvider(const Call::PropertyProvider* provider);
    const Call::PropertyProvider* GetPropertyProvider() const { return m_PropertyProvider; }

    // The media session's INVITE dialog.
    Bytes getCallId() const;
    Bytes getToTag() const;
    Bytes getFromTag() const;
    Container::List<Bytes> getSupported() const;

    void identitiesUpdated();
    void setAnonymousCall();
    void setAppearanceIndex(int index) { m_AppearanceIndex = index; }
    int AppearanceIndex() const { return m_AppearanceIndex; }
    void setXVantrelSessionInfo(bool on) { m_XVantrelSessionInfo = on; }
    bool hasXVantrelSessionInfo() const { return m_XVantrelSessionInfo; }

    // Conference support, kept until the conference call exists.
    void setConference(bool conference);
    void setConferenceId(const SmartPtr<UriPtr>& focus);
    void setConferenceInitiator(const SmartPtr<UriPtr>& initiator);
    void setConferenceSubscriptionsUri(const Bytes& uri);

    CallState m_CallState;
    bool m_XVantrelSessionInfo;
    const Call::PropertyProvider* m_PropertyProvider;
    Direction m_AudioDirection;
    Direction m_VideoDirection;
    int m_AppearanceIndex;
    bool m_Conference;
    SmartPtr<UriPtr> m_ConferenceId;
    SmartPtr<UriPtr> m_ConferenceInitiator;
    Bytes m_ConferenceSubscriptionsUri;

    Events::Signal0 sigIdentitiesUpdated;

private:
    // The SDP side over the media session's descriptions, made afresh for
    // each operation.
    CallSdp sdp();
};

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
