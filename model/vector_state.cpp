// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/vector_state.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define SP_CLEARS_VECTOR_STATE 1
#endif

namespace sp {

#ifdef SP_CLEARS_VECTOR_STATE

namespace {

// VZEROUPPER exists only where the processor and the system support AVX.
__attribute__((target("avx"))) void zeroUpper() {
    _mm256_zeroupper();
}

}  // namespace

void clearUpperVectorState() {
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx) {
        zeroUpper();
    }
}

#else

void clearUpperVectorState() {}

#endif

void useFullX87Precision() {
#if defined(_WIN32) && defined(__x86_64__)
    // The precision is bits 8 and 9 of the control word, both set for 64
    // bits. The runtime's _controlfp leaves them alone on x86-64.
    unsigned short control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    const unsigned short full = control | 0x0300;
    if (full != control) {
        __asm__ volatile("fldcw %0" : : "m"(full));
    }
#endif
}

}  // namespace sp
