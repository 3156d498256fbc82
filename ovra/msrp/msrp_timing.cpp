#include "ovra/msrp/msrp_timing.h"

namespace Ovra {
namespace Msrp {
namespace Timing {

namespace {
unsigned int g_divisor = 1;
}

unsigned int wait(unsigned int ms) {
    return ms / g_divisor;
}

void setTestScale(unsigned int divisor) {
    g_divisor = divisor == 0 ? 1 : divisor;
}

}  // namespace Timing
}  // namespace Msrp
}  // namespace Ovra
