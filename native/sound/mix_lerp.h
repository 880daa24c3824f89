#pragma once
// Linear interpolation of four output frames at once for the mixer's steady
// runs: frames i and i + 1 of a mono or stereo 16-bit clip at four read
// positions, weighted by four fractions, with the very operations (and so
// the very results) of the one-frame-at-a-time arithmetic
// l0 + (l1 - l0) * frac, lane by lane.
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>

namespace orvek {

struct MixLerp4 {
  __m128 left;
  __m128 right;  // the left again for a mono clip
};

// Two neighbouring 16-bit samples as one 32-bit word.
inline std::int32_t mix_sample_pair(const std::int16_t* at) {
  std::int32_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

inline __m128 mix_low_halves(__m128i words) { return _mm_cvtepi32_ps(_mm_srai_epi32(_mm_slli_epi32(words, 16), 16)); }
inline __m128 mix_high_halves(__m128i words) { return _mm_cvtepi32_ps(_mm_srai_epi32(words, 16)); }
inline __m128 mix_lerp(__m128 a, __m128 b, __m128 t) { return _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), t)); }

// `frames[k]` points at frame i of lane k.
template <bool kStereo>
MixLerp4 mix_lerp4(const std::int16_t* const frames[4], __m128 frac) {
  // Mono: a word holds the frame's sample and the next one's; stereo: the
  // first word the frame's left and right, the second the next frame's.
  const __m128i first = _mm_set_epi32(mix_sample_pair(frames[3]), mix_sample_pair(frames[2]),
                                      mix_sample_pair(frames[1]), mix_sample_pair(frames[0]));
  if constexpr (kStereo) {
    const __m128i second = _mm_set_epi32(mix_sample_pair(frames[3] + 2), mix_sample_pair(frames[2] + 2),
                                         mix_sample_pair(frames[1] + 2), mix_sample_pair(frames[0] + 2));
    return {mix_lerp(mix_low_halves(first), mix_low_halves(second), frac),
            mix_lerp(mix_high_halves(first), mix_high_halves(second), frac)};
  } else {
    const __m128 lerp = mix_lerp(mix_low_halves(first), mix_high_halves(first), frac);
    return {lerp, lerp};
  }
}

// sums[0..3] += v.
inline void mix_add_into(float* sums, __m128 v) { _mm_storeu_ps(sums, _mm_add_ps(_mm_loadu_ps(sums), v)); }

}  // namespace orvek

#endif
