#pragma once

#include <cstdint>

#include "ovra/container/list.h"
#include "ovra/events/signal.h"
#include "ovra/sip/sessions/ss_sip_media_part.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Call {
class PropertyProvider;
}

namespace Sip {
namespace Dialogs {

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

    bool createSdpOffer(Sdp::Types::Direction audio, Sdp::Types::Direction video,
                        bool useStored) override;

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
    int m_AppearanceIndex;
    bool m_Conference;
    SmartPtr<UriPtr> m_ConferenceId;
    SmartPtr<UriPtr> m_ConferenceInitiator;
    Bytes m_ConferenceSubscriptionsUri;

    Events::Signal0 sigIdentitiesUpdated;
};

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
