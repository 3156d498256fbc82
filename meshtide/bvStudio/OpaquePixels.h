#pragma once

#include <QtGlobal>

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Sets the alpha byte of 32-bit pixels whose spare byte the source leaves
// as it likes. Four pixels a step where the processor has SSE2: these runs
// cover whole screens on every capture.
inline void CopyOpaque(quint32* to, const quint32* from, size_t count) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= count; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)), alpha));
#endif
    for (; i < count; ++i) to[i] = from[i] | 0xFF000000u;
}

inline void MakeOpaque(quint32* pixels, size_t count) { CopyOpaque(pixels, pixels, count); }
