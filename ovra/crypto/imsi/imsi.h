#pragma once

namespace Ovra {

class Bytes;

namespace Crypto {
namespace Imsi {

// The temporary IMS public user identity derived from an IMSI (3GPP TS
// 23.003): sip:<digits>@ims.mnc<MNC>.mcc<MCC>.3gppnetwork.org. The MNC has
// three digits when threeDigitMnc is set, else two. Non-digits are dropped
// first; fewer than 7 digits give an empty result.
Bytes Imsi2Impu(const Bytes& imsi, bool threeDigitMnc);

}  // namespace Imsi
}  // namespace Crypto
}  // namespace Ovra
