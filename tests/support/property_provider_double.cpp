#include "tests/support/property_provider_double.h"

#include <cstdint>
#include <cstring>

#include "ovra/random/random.h"
#include "ovra/string/base64.h"

namespace Ovra {
namespace Test {

using Sdp::Helpers::AVMedia;
using Sdp::Helpers::Codec;
using Sdp::Types::AV;

namespace {

Codec makeCodec(short payloadType, const char* name, unsigned int rate, const char* parameters) {
    Codec codec(payloadType);
    codec.setName(Bytes(name));
    codec.setClockRate(rate);
    if (parameters) codec.setParameters(Bytes(parameters));
    return codec;
}

// 30 random bytes: the master key and salt of AES_CM_128_HMAC_SHA1_80.
Bytes randomKey() {
    uint32_t words[8];
    Random::Source::Fill(words, 8);
    unsigned char raw[30];
    std::memcpy(raw, words, sizeof raw);
    return Base64::Encode(Bytes::Copy(raw, sizeof raw));
}

std::string kindText(AV kind) { return std::to_string(static_cast<int>(kind)); }

}  // namespace

PropertyProviderDouble::PropertyProviderDouble() = default;
PropertyProviderDouble::~PropertyProviderDouble() = default;

std::vector<Codec> PropertyProviderDouble::codecsOf(AV kind) {
    if (kind == Sdp::Types::AV_Audio)
        return {makeCodec(0, "PCMU", 8000, nullptr), makeCodec(8, "PCMA", 8000, nullptr),
                makeCodec(101, "telephone-event", 8000, "0-16")};
    return {makeCodec(96, "VP8", 90000, nullptr)};
}

Bytes PropertyProviderDouble::getOurKeyForSRTP(AV kind, bool keyFlag) const {
    record("getOurKeyForSRTP(" + kindText(kind) + "," + (keyFlag ? "true" : "false") + ")");
    const auto scripted = m_ScriptedKeys.find(kind);
    const Bytes key = scripted != m_ScriptedKeys.end() ? scripted->second : randomKey();
    m_Keys.push_back(key);
    return key;
}

int PropertyProviderDouble::getSrtpMode() const {
    record("getSrtpMode()");
    return m_SrtpMode;
}

int PropertyProviderDouble::getAudioPort() const {
    record("getAudioPort()");
    return m_AudioPort;
}

int PropertyProviderDouble::getVideoPort() const {
    record("getVideoPort()");
    return m_VideoPort;
}

bool PropertyProviderDouble::setAudioCodecs(AVMedia& ours, const AVMedia* remote) const {
    return writeCodecs("setAudioCodecs", Sdp::Types::AV_Audio, ours, remote);
}

bool PropertyProviderDouble::setVideoCodecs(AVMedia& ours, const AVMedia* remote) const {
    return writeCodecs("setVideoCodecs", Sdp::Types::AV_Video, ours, remote);
}

bool PropertyProviderDouble::writeCodecs(const char* operation, AV kind, AVMedia& ours,
                                         const AVMedia* remote) const {
    record(std::string(operation) + (remote ? "(remote)" : "(null)"));
    bool mediaMatched = false;
    for (Codec codec : codecsOf(kind)) {
        if (remote) {
            short offered = -1;
            for (unsigned char i = 0; i < remote->Codecs() && offered == -1; ++i) {
                const Codec theirs = remote->getCodec(i);
                if (theirs.Name().caseInsensitiveAsciiCompare(codec.Name()) &&
                    theirs.ClockRate() == codec.ClockRate())
                    offered = theirs.ID();
            }
            if (offered == -1) continue;
            Codec answered(offered);
            answered.setName(codec.Name());
            answered.setClockRate(codec.ClockRate());
            answered.setParameters(codec.Parameters());
            codec = answered;
            mediaMatched = mediaMatched || codec.Name() != "telephone-event";
        }
        ours.setCodec(codec);
    }
    const auto scripted = m_CodecAnswers.find(kind);
    return scripted != m_CodecAnswers.end() ? scripted->second : mediaMatched;
}

bool PropertyProviderDouble::checkOfferedCodecs(
    const Core::Refcounting::SmartPtr<Sdp::MessagePtr>&) const {
    record("checkOfferedCodecs()");
    return m_CheckFirst;
}

bool PropertyProviderDouble::checkOfferedCodecsFallback(
    const Core::Refcounting::SmartPtr<Sdp::MessagePtr>&) const {
    record("checkOfferedCodecsFallback()");
    return m_CheckFallback;
}

void PropertyProviderDouble::scriptCodecAnswer(AV kind, bool result) { m_CodecAnswers[kind] = result; }
void PropertyProviderDouble::unscriptCodecAnswer(AV kind) { m_CodecAnswers.erase(kind); }
void PropertyProviderDouble::scriptKey(AV kind, const Bytes& key) { m_ScriptedKeys[kind] = key; }
void PropertyProviderDouble::unscriptKey(AV kind) { m_ScriptedKeys.erase(kind); }

void PropertyProviderDouble::setOfferedCodecsChecks(bool first, bool fallback) {
    m_CheckFirst = first;
    m_CheckFallback = fallback;
}

}  // namespace Test
}  // namespace Ovra
