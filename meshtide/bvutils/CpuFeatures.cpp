#include "meshtide/bvutils/CpuFeatures.h"

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

std::atomic<bool> gPortableOnly{false};

bool DetectAesNi() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    return (ecx & (1u << 25)) && (ecx & (1u << 9));
#else
    return false;
#endif
}

}  // namespace

bool TCpuFeatures::HasAesNi() {
    static const bool present = DetectAesNi();
    return present && !gPortableOnly.load(std::memory_order_relaxed);
}

void TCpuFeatures::ForcePortable(bool on) {
    gPortableOnly.store(on, std::memory_order_relaxed);
}
