#pragma once

#include "ovra/call/call_interfaces.h"
#include "ovra/sdp/a_crypto.h"
#include "ovra/sdp/media_helper.h"
#include "ovra/sdp/sdp_types.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {
namespace Dialogs {

// The SDP side of the call media part: the audio and video lines of its
// offers, the answer to an offer, and the edits of a re-offer (hold, video,
// recording preference, closing). It works on the media session's
// descriptions as the part hands them over: every write goes to our pending
// description, the answer reads the remote pending one. The part builds one
// for each operation from its provider, its stored directions and the stack's
// media-security setting; the provider is read afresh at every use.
class CallSdp {
public:
    using Direction = Sdp::Types::Direction;
    using AV = Sdp::Types::AV;

    CallSdp(const Ovra::Call::PropertyProvider* provider, bool mediaSecurity,
            const Sdp::MessageSmartPtr& ours, const Sdp::MessageSmartPtr& theirPending,
            const Sdp::MessageSmartPtr& theirCurrent, Direction& storedAudio,
            Direction& storedVideo);

    bool createSdpOffer(Direction audio, Direction video, bool useStored);
    bool addAudioMediaLines(Direction direction);
    bool addVideoMediaLines(Direction direction);
    void addMediaLine(const Sdp::MessageSmartPtr& description, AV kind, int index,
                      Direction direction, bool secure);
    void addCrypto(AV kind, Sdp::Helpers::AVMedia& line, int tag, bool keyFlag);
    void addCrypto(AV kind, Sdp::Helpers::AVMedia& line, const Sdp::Attributes::crypto& offered,
                   bool keyFlag);
    bool checkSdpProtocol(const Bytes& protocol) const;
    bool applyOfferedSdp(Direction audio, Direction video, bool keyFlag);
    static Direction DirectionAccordingOffer(Direction offered);

    // Re-offer edits.
    void PutOnHold(bool hold);
    void SetVideo(Direction video);
    void SetRecordPref(const Bytes& recordPref);
    void closeCall();

    // The answer to the remote side's new description.
    void handleNewSdp(bool withAck);
    // Stores the directions and writes the answer, or an offer from them
    // when the INVITE carried none.
    bool Accept(Direction audio, Direction video, bool inviteWithoutOffer);

private:
    bool addMediaLines(AV kind, Direction direction);
    bool writeCodecs(AV kind, Sdp::Helpers::AVMedia& ours, const Sdp::Helpers::AVMedia* remote);
    int port(AV kind) const;

    const Ovra::Call::PropertyProvider* m_Provider;
    bool m_MediaSecurity;
    Sdp::MessageSmartPtr m_Ours;
    Sdp::MessageSmartPtr m_TheirPending;
    Sdp::MessageSmartPtr m_TheirCurrent;
    Direction& m_StoredAudio;
    Direction& m_StoredVideo;
};

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
