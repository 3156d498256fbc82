#pragma once

#include <map>
#include <string>
#include <vector>

#include "ovra/call/call_interfaces.h"

namespace Ovra {
namespace Test {

// The core library's property provider, played for the tests. Scriptable:
// SRTP mode, ports, codec answers, keys and the two re-offer checks. Records
// every call in order as text, for example "getSrtpMode()",
// "getAudioPort()", "setAudioCodecs(null)", "setVideoCodecs(remote)",
// "getOurKeyForSRTP(1,true)".
//
// Codecs are fixed: PCMU 0, PCMA 8 and telephone-event 101 for audio, VP8 96
// for video, written through the line's codec operations. Against an offered
// line only the codecs it also offers (same name and clock rate) are written,
// under the offered payload type; the result is then true when a media codec
// (not telephone-event alone) matched, unless a test scripts the result.
// Keys are drawn afresh per call (30 random bytes in Base64) unless a test
// scripts one; every key handed out is kept.
class PropertyProviderDouble : public Call::PropertyProvider {
public:
    PropertyProviderDouble();
    ~PropertyProviderDouble() override;

    Bytes getOurKeyForSRTP(Sdp::Types::AV kind, bool keyFlag) const override;
    int getSrtpMode() const override;
    int getAudioPort() const override;
    int getVideoPort() const override;
    bool setAudioCodecs(Sdp::Helpers::AVMedia& ours, const Sdp::Helpers::AVMedia* remote) const override;
    bool setVideoCodecs(Sdp::Helpers::AVMedia& ours, const Sdp::Helpers::AVMedia* remote) const override;
    bool checkOfferedCodecs(const Core::Refcounting::SmartPtr<Sdp::MessagePtr>& offer) const override;
    bool checkOfferedCodecsFallback(const Core::Refcounting::SmartPtr<Sdp::MessagePtr>& offer) const override;

    // Script.
    void setSrtpMode(int mode) { m_SrtpMode = mode; }
    void setAudioPort(int port) { m_AudioPort = port; }
    void setVideoPort(int port) { m_VideoPort = port; }
    // A fixed result of the codec operation of a kind when answering; the
    // codecs are written all the same.
    void scriptCodecAnswer(Sdp::Types::AV kind, bool result);
    void unscriptCodecAnswer(Sdp::Types::AV kind);
    // A fixed key for a kind (empty: no key); unscripted kinds draw keys.
    void scriptKey(Sdp::Types::AV kind, const Bytes& key);
    void unscriptKey(Sdp::Types::AV kind);
    void setOfferedCodecsChecks(bool first, bool fallback);

    // Record.
    const std::vector<std::string>& calls() const { return m_Calls; }
    void clearCalls() const { m_Calls.clear(); }
    // Every key handed out, in order, empty ones included.
    const std::vector<Bytes>& keysGiven() const { return m_Keys; }

    // The codecs written for a kind, in order.
    static std::vector<Sdp::Helpers::Codec> codecsOf(Sdp::Types::AV kind);

private:
    bool writeCodecs(const char* operation, Sdp::Types::AV kind, Sdp::Helpers::AVMedia& ours,
                     const Sdp::Helpers::AVMedia* remote) const;
    void record(const std::string& call) const { m_Calls.push_back(call); }

    int m_SrtpMode = 0;
    int m_AudioPort = 4000;
    int m_VideoPort = 4002;
    std::map<int, bool> m_CodecAnswers;
    std::map<int, Bytes> m_ScriptedKeys;
    bool m_CheckFirst = true;
    bool m_CheckFallback = true;
    mutable std::vector<std::string> m_Calls;
    mutable std::vector<Bytes> m_Keys;
};

}  // namespace Test
}  // namespace Ovra
