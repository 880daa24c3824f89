#pragma once
// Four-lane helpers of the rasteriser's per-pixel work (SSE2, which every
// x86-64 processor has). A colour's lanes are its channels in memory order:
// blue, green, red, alpha. Every lane does exactly the float operations of
// the scalar rule it replaces, in the same order, so the bits are the same.
#include <emmintrin.h>

#include <cstdint>

namespace orvek {

// The four channel bytes of 0xAARRGGBB as 16-bit lanes 0..3 (4..7 zero).
[[gnu::always_inline]] inline __m128i lanes_bytes16(std::uint32_t color) {
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(color)), _mm_setzero_si128());
}

// The four channel bytes as floats: blue, green, red, alpha.
[[gnu::always_inline]] inline __m128 lanes_channels(std::uint32_t color) {
  return _mm_cvtepi32_ps(_mm_unpacklo_epi16(lanes_bytes16(color), _mm_setzero_si128()));
}

// Blue, green and red, with 1 in the alpha lane.
[[gnu::always_inline]] inline __m128 lanes_channels_one(std::uint32_t color) {
  const __m128 keep = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
  return _mm_or_ps(_mm_and_ps(lanes_channels(color), keep), _mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f));
}

// Each lane limited to [0, 255] (NaN gives 0) and truncated, packed back
// into 0xAARRGGBB.
[[gnu::always_inline]] inline std::uint32_t lanes_pack_bytes(__m128 v) {
  v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));  // max picks 0 for NaN
  const __m128i i = _mm_cvttps_epi32(v);
  const __m128i words = _mm_packs_epi32(i, i);
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

// 16-bit lanes 0..3 packed back into 0xAARRGGBB (each at most 255).
[[gnu::always_inline]] inline std::uint32_t lanes_pack16(__m128i v) {
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
}

}  // namespace orvek
