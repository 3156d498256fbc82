#include "platform/corlen/media_engine/audio/srtp_key.h"

#include <QList>

namespace Corlen {
namespace MediaEngine {
namespace Audio {
namespace {

const int kMasterLength = 30;

struct SuiteName {
    SrtpSuite suite;
    const char* name;
};

const SuiteName kSuites[] = {
    {SrtpSuite::AesCm128HmacSha1_80, "AES_CM_128_HMAC_SHA1_80"},
    {SrtpSuite::AesCm128HmacSha1_32, "AES_CM_128_HMAC_SHA1_32"},
};

}  // namespace

std::optional<SrtpSuite> srtpSuiteNamed(const QByteArray& name) {
    for (const SuiteName& entry : kSuites)
        if (name == entry.name) return entry.suite;
    return std::nullopt;
}

const char* srtpSuiteName(SrtpSuite suite) {
    for (const SuiteName& entry : kSuites)
        if (entry.suite == suite) return entry.name;
    return "";
}

std::optional<SrtpKey> srtpKeyFromInline(SrtpSuite suite, const QByteArray& keyParameter) {
    static const QByteArray kMethod("inline:");
    if (!keyParameter.startsWith(kMethod)) return std::nullopt;
    const QList<QByteArray> fields = keyParameter.mid(kMethod.size()).split('|');
    // key|lifetime|mki:length: a lifetime is fine, an MKI is not.
    if (fields.size() > 2 || (fields.size() == 2 && fields[1].contains(':'))) return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(fields[0], QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kMasterLength) return std::nullopt;
    return SrtpKey{suite, decoded.decoded};
}

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
