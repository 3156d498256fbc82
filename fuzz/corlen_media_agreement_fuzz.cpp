// What the media engine makes of a peer's description against ours: the
// input is the peer's SDP, agreed with a fixed offer of ours (audio and
// video, plain and SRTP lines) for audio and for video. An agreement names a
// port, a payload type of each side and, when it encrypts, a key pair of
// the right length; no agreement comes with a reason.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ovra/sdp/sdp_types.h"
#include "platform/corlen/media_engine/audio/sdp_agreement.h"
#include "platform/corlen/media_engine/video/video_description.h"

namespace {

const char kOurs[] =
    "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
    "m=audio 4000 RTP/SAVP 0 8 111 101\r\na=rtpmap:111 opus/48000/2\r\na=rtpmap:101 telephone-event/8000\r\n"
    "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:WVNfX19zZW1jdGwgKCkgewkyMjA7fQp9CnVubGVz\r\n"
    "m=video 4002 RTP/SAVP 96 97\r\na=rtpmap:96 VP8/90000\r\na=rtcp-fb:96 nack pli\r\n"
    "a=rtpmap:97 H264/90000\r\na=fmtp:97 profile-level-id=42e01f;packetization-mode=1\r\n"
    "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:d2hlcmUgdGhlIG1lZGlhIGZsb3dzIGZyb20gaGVy\r\n";

template <class Description>
void check(const std::optional<Description>& agreed, const QString& error) {
    if (!agreed) {
        if (error.isEmpty()) __builtin_trap();
        return;
    }
    if (agreed->remoteRtpPort == 0 || !agreed->codec.isSet()) __builtin_trap();
    if (agreed->isSecure() != agreed->receiveKey.has_value()) __builtin_trap();
    if (agreed->isSecure() && (agreed->sendKey->master.size() != 30 || agreed->receiveKey->master.size() != 30))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Ovra::Sdp::MessageSmartPtr ours = Ovra::Sdp::ParseMessage(Ovra::Bytes(kOurs));
    if (ours.isNull()) __builtin_trap();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Ovra::Sdp::MessageSmartPtr theirs = Ovra::Sdp::ParseMessage(Ovra::Bytes::Copy(text.data(), text.size()));
    if (theirs.isNull()) return 0;
    QString audioError;
    check(Corlen::MediaEngine::Audio::agreedAudio(ours, theirs, &audioError), audioError);
    QString videoError;
    check(Corlen::MediaEngine::Video::agreedVideo(ours, theirs, &videoError), videoError);
    return 0;
}
