#pragma once
// blend_gs for four pixels at once (SSE2), each lane doing blend_gs's float
// operations in its order, so the bits are the same: the rasteriser's GS
// ALPHA blended setups write four pixels at a time through it. The ALPHA
// value's selections are worked out once per setup (GsBlendLanes), not per
// pixel; the usual form (source minus destination, times a factor, plus the
// destination, as 0x44) takes no selections at all.
#include <emmintrin.h>

#include <cstdint>

namespace orvek {

// An ALPHA value made ready for blend_gs_lanes: for each of the operands
// A, B and D the masks that pick the source and the destination (both clear
// for the zero operand), and where the factor C comes from.
struct GsBlendLanes {
  __m128 a_source, a_destination, b_source, b_destination, d_source, d_destination;
  __m128 fixed_factor;     // the fixed factor's value (C 2 or 3)
  std::uint32_t factor;    // C: 0 the source alpha, 1 the destination's, 2 and 3 the fixed factor
  bool usual;              // A the source, B the destination, D the destination
};

[[gnu::always_inline]] inline GsBlendLanes gs_blend_lanes(std::uint64_t alpha) {
  const auto mask = [](bool on) { return _mm_castsi128_ps(_mm_set1_epi32(on ? -1 : 0)); };
  const auto sel_a = static_cast<std::uint32_t>(alpha & 3), sel_b = static_cast<std::uint32_t>(alpha >> 2 & 3);
  const auto sel_c = static_cast<std::uint32_t>(alpha >> 4 & 3), sel_d = static_cast<std::uint32_t>(alpha >> 6 & 3);
  GsBlendLanes lanes;
  lanes.a_source = mask(sel_a == 0);
  lanes.a_destination = mask(sel_a == 1);
  lanes.b_source = mask(sel_b == 0);
  lanes.b_destination = mask(sel_b == 1);
  lanes.d_source = mask(sel_d == 0);
  lanes.d_destination = mask(sel_d == 1);
  lanes.fixed_factor = _mm_set1_ps(static_cast<float>((alpha >> 32) & 0xFF) * 0.0078125f);
  lanes.factor = sel_c;
  lanes.usual = sel_a == 0 && sel_b == 1 && sel_d == 1;
  return lanes;
}

// The operand of one channel picked by its masks: the source's, the
// destination's or +0 (the bits of the chosen value, or none).
[[gnu::always_inline]] inline __m128 blend_lanes_operand(__m128 source_mask, __m128 destination_mask, __m128 source,
                                                         __m128 destination) {
  return _mm_or_ps(_mm_and_ps(source_mask, source), _mm_and_ps(destination_mask, destination));
}

// Four 0xAARRGGBB sources blended over four destinations by the prepared
// ALPHA value, lane k with source alpha source_alpha[k] (clamped to 0..1,
// NaN as 0).
[[gnu::always_inline]] inline __m128i blend_gs_lanes(const GsBlendLanes& blend, __m128i source, __m128i destination,
                                                     __m128 source_alpha) {
  const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
  const __m128 below_one = _mm_cmplt_ps(source_alpha, one);
  const __m128 a = _mm_and_ps(_mm_cmpgt_ps(source_alpha, zero),
                              _mm_or_ps(_mm_and_ps(below_one, source_alpha), _mm_andnot_ps(below_one, one)));
  if (blend.usual && blend.factor == 0 && _mm_movemask_ps(_mm_cmpeq_ps(a, one)) == 0xF) {
    // A factor of exactly 1 gives each channel d + (s - d) + 0.5 = s + 0.5
    // (small integers, exact), truncated to s; the alpha 255.
    return _mm_or_si128(_mm_and_si128(source, _mm_set1_epi32(0x00FFFFFF)),
                        _mm_set1_epi32(static_cast<int>(0xFF000000u)));
  }
  const __m128i byte = _mm_set1_epi32(0xFF);
  __m128 factor = a;
  if (blend.factor == 1)
    factor = _mm_div_ps(_mm_cvtepi32_ps(_mm_srli_epi32(destination, 24)), _mm_set1_ps(255.0f));
  else if (blend.factor != 0)
    factor = blend.fixed_factor;
  __m128i out = _mm_slli_epi32(_mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(a, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f))), 24);
  const auto channel = [&](__m128i s, __m128i d) {
    const __m128 cs = _mm_cvtepi32_ps(_mm_and_si128(s, byte)), cd = _mm_cvtepi32_ps(_mm_and_si128(d, byte));
    __m128 value;
    if (blend.usual) {
      value = _mm_add_ps(_mm_add_ps(cd, _mm_mul_ps(factor, _mm_sub_ps(cs, cd))), _mm_set1_ps(0.5f));
    } else {
      const __m128 difference =
          _mm_sub_ps(blend_lanes_operand(blend.a_source, blend.a_destination, cs, cd),
                     blend_lanes_operand(blend.b_source, blend.b_destination, cs, cd));
      value = _mm_add_ps(_mm_add_ps(blend_lanes_operand(blend.d_source, blend.d_destination, cs, cd),
                                    _mm_mul_ps(factor, difference)),
                         _mm_set1_ps(0.5f));
    }
    return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(value, zero), _mm_set1_ps(255.0f)));
  };
  out = _mm_or_si128(out, channel(source, destination));
  out = _mm_or_si128(out, _mm_slli_epi32(channel(_mm_srli_epi32(source, 8), _mm_srli_epi32(destination, 8)), 8));
  out = _mm_or_si128(out, _mm_slli_epi32(channel(_mm_srli_epi32(source, 16), _mm_srli_epi32(destination, 16)), 16));
  return out;
}

// The same with the ALPHA value itself: the form tests hold to blend_gs.
[[gnu::always_inline]] inline __m128i blend_gs_lanes(std::uint64_t alpha, __m128i source, __m128i destination,
                                                     __m128 source_alpha) {
  return blend_gs_lanes(gs_blend_lanes(alpha), source, destination, source_alpha);
}

}  // namespace orvek
