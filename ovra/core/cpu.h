#pragma once

namespace Ovra {
namespace Core {
namespace Cpu {

// Optional instruction sets the codecs have faster paths for.
enum Feature : unsigned {
    Ssse3 = 1u << 0,
    Sse41 = 1u << 1,
    Sha = 1u << 2,
    AesNi = 1u << 3,
};

// Whether this processor runs f (asked once, by CPUID) and the portable code
// is not forced.
bool has(Feature f);

// Test face: while on, has() is false for every feature, so each codec takes
// its portable path.
void forcePortable(bool on);

}  // namespace Cpu
}  // namespace Core
}  // namespace Ovra
