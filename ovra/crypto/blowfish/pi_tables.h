#pragma once

namespace Ovra {
namespace Crypto {
namespace Internal {

// Blowfish's initial P-array and S-boxes, generated at build time.
extern const unsigned int kBlowfishInitialP[18];
extern const unsigned int kBlowfishInitialS[4][256];

}  // namespace Internal
}  // namespace Crypto
}  // namespace Ovra
