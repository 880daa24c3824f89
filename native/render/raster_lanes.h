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

// 16-bit lanes 0..3 packed back into 0xAARRGGBB (each at most 255).
[[gnu::always_inline]] inline std::uint32_t lanes_pack16(__m128i v) {
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
}

}  // namespace orvek
