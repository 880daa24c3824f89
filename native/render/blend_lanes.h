#pragma once
// blend_gs for four pixels at once (SSE2), each lane doing blend_gs's float
// operations in its order, so the bits are the same: the rasteriser's GS
// ALPHA blended setups write four pixels at a time through it.
#include <emmintrin.h>

#include <cstdint>

namespace orvek {

// Operand selection of an ALPHA field: 0 the source, 1 the destination,
// 2 and 3 zero.
[[gnu::always_inline]] inline __m128 blend_lanes_operand(std::uint32_t selector, __m128 source, __m128 destination) {
  switch (selector & 3) {
    case 0: return source;
    case 1: return destination;
    default: return _mm_setzero_ps();
  }
}

// Four 0xAARRGGBB sources blended over four destinations by the ALPHA value,
// lane k with source alpha source_alpha[k] (clamped to 0..1, NaN as 0).
[[gnu::always_inline]] inline __m128i blend_gs_lanes(std::uint64_t alpha, __m128i source, __m128i destination,
                                                     __m128 source_alpha) {
  const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
  const __m128 below_one = _mm_cmplt_ps(source_alpha, one);
  const __m128 a = _mm_and_ps(_mm_cmpgt_ps(source_alpha, zero),
                              _mm_or_ps(_mm_and_ps(below_one, source_alpha), _mm_andnot_ps(below_one, one)));
  const auto sel_a = static_cast<std::uint32_t>(alpha & 3), sel_b = static_cast<std::uint32_t>(alpha >> 2 & 3);
  const auto sel_c = static_cast<std::uint32_t>(alpha >> 4 & 3), sel_d = static_cast<std::uint32_t>(alpha >> 6 & 3);
  const __m128i byte = _mm_set1_epi32(0xFF);
  __m128 factor = a;
  if (sel_c == 1)
    factor = _mm_div_ps(_mm_cvtepi32_ps(_mm_srli_epi32(destination, 24)), _mm_set1_ps(255.0f));
  else if (sel_c != 0)
    factor = _mm_set1_ps(static_cast<float>((alpha >> 32) & 0xFF) * 0.0078125f);
  __m128i out = _mm_slli_epi32(_mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(a, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f))), 24);
  for (int shift = 0; shift <= 16; shift += 8) {
    const __m128i count = _mm_cvtsi32_si128(shift);
    const __m128 cs = _mm_cvtepi32_ps(_mm_and_si128(_mm_srl_epi32(source, count), byte));
    const __m128 cd = _mm_cvtepi32_ps(_mm_and_si128(_mm_srl_epi32(destination, count), byte));
    const __m128 difference =
        _mm_sub_ps(blend_lanes_operand(sel_a, cs, cd), blend_lanes_operand(sel_b, cs, cd));
    __m128 value = _mm_add_ps(_mm_add_ps(blend_lanes_operand(sel_d, cs, cd), _mm_mul_ps(factor, difference)),
                              _mm_set1_ps(0.5f));
    value = _mm_min_ps(_mm_max_ps(value, zero), _mm_set1_ps(255.0f));
    out = _mm_or_si128(out, _mm_sll_epi32(_mm_cvttps_epi32(value), count));
  }
  return out;
}

}  // namespace orvek
