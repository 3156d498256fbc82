#pragma once

// The processor's optional instructions that libmeshtide has faster paths for,
// asked once by CPUID.
class TCpuFeatures {
public:
    // AES-NI together with SSSE3 (its round keys are byte-swapped by shuffle);
    // false while the portable code is forced.
    static bool HasAesNi();

    // Test face: while on, every Has...() is false, so the portable code runs.
    static void ForcePortable(bool on);
};
