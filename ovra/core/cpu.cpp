#include "ovra/core/cpu.h"

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace Ovra {
namespace Core {
namespace Cpu {
namespace {

unsigned detect() {
    unsigned found = 0;
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        if (ecx & (1u << 9)) found |= Ssse3;
        if (ecx & (1u << 19)) found |= Sse41;
        if (ecx & (1u << 25)) found |= AesNi;
    }
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) && (ebx & (1u << 29))) found |= Sha;
#endif
    return found;
}

std::atomic<bool> gPortableOnly{false};

}  // namespace

bool has(Feature f) {
    static const unsigned features = detect();
    return (features & f) && !gPortableOnly.load(std::memory_order_relaxed);
}

void forcePortable(bool on) { gPortableOnly.store(on, std::memory_order_relaxed); }

}  // namespace Cpu
}  // namespace Core
}  // namespace Ovra
