#include "ovra/crypto/imsi/imsi.h"

#include "ovra/core/log.h"
#include "ovra/string/bytes.h"

OVRA_LOG_SOURCE("ovra/crypto/imsi/imsi")

namespace Ovra {
namespace Crypto {
namespace Imsi {
namespace {

constexpr unsigned kMinimumDigits = 7;
// The network domain every IMS home network domain ends in.
constexpr char kNetworkDomain[] = "3gppnetwork.org";

Bytes emptyText() { return Bytes("", -1); }

}  // namespace

Bytes Imsi2Impu(const Bytes& imsi, bool threeDigitMnc) {
    if (imsi.isEmpty()) return emptyText();
    OVRA_INFO << " in:" << imsi << " (len=" << imsi.Length() << ")";

    Bytes digits;
    for (unsigned long i = 0; i < imsi.Length(); ++i)
        if (imsi[i] >= '0' && imsi[i] <= '9') digits << imsi[i];
    if (digits.Length() < kMinimumDigits) {
        OVRA_ERROR << "too short imsi, cant create impu";
        return emptyText();
    }

    Bytes impu;
    impu << "sip:" << digits << "@ims.mnc";
    if (threeDigitMnc) impu << digits[3] << digits[4] << digits[5];
    else impu << '0' << digits[3] << digits[4];
    impu << ".mcc" << digits[0] << digits[1] << digits[2] << '.' << kNetworkDomain;

    OVRA_INFO << "out:" << impu << " (len=" << impu.Length() << ")";
    return impu;
}

}  // namespace Imsi
}  // namespace Crypto
}  // namespace Ovra
