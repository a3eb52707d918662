// Finding the next byte that needs attention in a run of ordinary ones: the
// checksum scan and the reader take the bytes between two such bytes whole.
#pragma once

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace norvia {

// Index of the first byte of p[pos..n) that equals one of a..e, or (with
// `high`) has its top bit set; n when there is none.
template <bool high>
inline std::size_t find_special(const unsigned char* p, std::size_t pos, std::size_t n, unsigned char a,
                                unsigned char b, unsigned char c, unsigned char d, unsigned char e) {
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(static_cast<char>(a));
  const __m128i vb = _mm_set1_epi8(static_cast<char>(b));
  const __m128i vc = _mm_set1_epi8(static_cast<char>(c));
  const __m128i vd = _mm_set1_epi8(static_cast<char>(d));
  const __m128i ve = _mm_set1_epi8(static_cast<char>(e));
  for (; pos + 16 <= n; pos += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + pos));
    const __m128i m = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(x, vb)),
                                   _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, vc), _mm_cmpeq_epi8(x, vd)),
                                                _mm_cmpeq_epi8(x, ve)));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(m));
    if (high) mask |= static_cast<unsigned>(_mm_movemask_epi8(x));
    if (mask != 0) return pos + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  for (; pos < n; ++pos) {
    const unsigned char x = p[pos];
    if (x == a || x == b || x == c || x == d || x == e || (high && x >= 0x80)) return pos;
  }
  return n;
}

}  // namespace norvia
