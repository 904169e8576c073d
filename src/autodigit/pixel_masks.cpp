#include "autodigit/pixel_masks.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quorvex {

namespace {

void outsideBitsPlain(const Colour* p, int n, Colour value, int slack, std::uint64_t* out) {
    for (int k = 0; k * 64 < n; ++k)
        out[k] = slack == 0 ? differentMask(p + k * 64, std::min(64, n - k * 64), value)
                            : outsideMask(p + k * 64, std::min(64, n - k * 64), value, slack);
}

#if defined(__x86_64__)
// Whether the eight pixels at q lie within the slack of the value (a lane of all ones).
__attribute__((target("avx2"))) inline __m256i within(const Colour* q, __m256i v, __m256i s) {
    const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
    const __m256i diff = _mm256_or_si256(_mm256_subs_epu8(px, v), _mm256_subs_epu8(v, px));
    return _mm256_cmpeq_epi32(_mm256_subs_epu8(diff, s), _mm256_setzero_si256());
}

__attribute__((target("avx2"))) void outsideBitsAvx2(const Colour* p, int n, Colour value,
                                                     int slack, std::uint64_t* out) {
    const __m256i v = _mm256_set1_epi32(static_cast<int>(value));
    const __m256i s = _mm256_set1_epi8(static_cast<char>(slack));
    int k = 0;
    for (; (k + 1) * 64 <= n; ++k) {
        const Colour* q = p + k * 64;
        std::uint64_t m = 0;
        for (int i = 0; i < 64; i += 32) {
            const __m256i e0 = within(q + i, v, s), e1 = within(q + i + 8, v, s),
                          e2 = within(q + i + 16, v, s), e3 = within(q + i + 24, v, s);
            const __m256i all =
                _mm256_and_si256(_mm256_and_si256(e0, e1), _mm256_and_si256(e2, e3));
            if (_mm256_movemask_epi8(all) == -1) continue;
            const std::uint64_t in =
                std::uint64_t(_mm256_movemask_ps(_mm256_castsi256_ps(e0))) |
                std::uint64_t(_mm256_movemask_ps(_mm256_castsi256_ps(e1))) << 8 |
                std::uint64_t(_mm256_movemask_ps(_mm256_castsi256_ps(e2))) << 16 |
                std::uint64_t(_mm256_movemask_ps(_mm256_castsi256_ps(e3))) << 24;
            m |= (~in & 0xFFFFFFFFu) << i;
        }
        out[k] = m;
    }
    if (k * 64 < n) {
        const Colour* q = p + k * 64;
        out[k] = slack == 0 ? differentMask(q, n - k * 64, value)
                            : outsideMask(q, n - k * 64, value, slack);
    }
}
#endif

using OutsideBits = void (*)(const Colour*, int, Colour, int, std::uint64_t*);
OutsideBits chooseOutsideBits() {
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2")) return outsideBitsAvx2;
#endif
    return outsideBitsPlain;
}

} // namespace

void outsideBits(const Colour* p, int n, Colour value, int slack, std::uint64_t* out) {
    static const OutsideBits chosen = chooseOutsideBits();
    chosen(p, n, value, slack, out);
}

} // namespace quorvex
