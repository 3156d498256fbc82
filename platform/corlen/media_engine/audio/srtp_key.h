#pragma once

#include <QByteArray>

#include <optional>

namespace Corlen {
namespace MediaEngine {
namespace Audio {

// The SDES suites the engine encrypts with (RFC 4568). Both share AES-128
// in counter mode; they differ in the RTP tag length only, SRTCP always
// carries the 80-bit tag.
enum class SrtpSuite { AesCm128HmacSha1_80, AesCm128HmacSha1_32 };

// One direction's master key and salt (30 bytes). Key material: it is never
// logged or shown.
struct SrtpKey {
    SrtpSuite suite = SrtpSuite::AesCm128HmacSha1_80;
    QByteArray master;

    bool operator==(const SrtpKey& other) const {
        return suite == other.suite && master == other.master;
    }
};

// The suite named by an SDES crypto attribute; none for a suite the engine
// cannot do.
std::optional<SrtpSuite> srtpSuiteNamed(const QByteArray& name);
const char* srtpSuiteName(SrtpSuite suite);

// The key of one "inline:" key parameter ("inline:<base64>[|lifetime][|mki:len]"):
// none unless it holds exactly 30 bytes of key and salt and no MKI (the
// engine sends and takes packets without one).
std::optional<SrtpKey> srtpKeyFromInline(SrtpSuite suite, const QByteArray& keyParameter);

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
