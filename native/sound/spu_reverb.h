#pragma once
// The reverb unit of each sound-processor core, fed by the voices routed to
// reverb and added to the dry mix by the mixer.
//
// Stand-in: the reverb's work area and filters come with the reverb. Until
// then a unit keeps its mode and output depth and sounds silent; a unit that
// is fed a signal notes "spu_reverb_process: not built yet" once. Voices of
// the sample data are routed dry.
#include <cstdint>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvek {

inline constexpr std::uint32_t kReverbModes = 10;

struct ReverbUnit {
  std::uint32_t mode = 0;
  std::int16_t depth = 0;
  bool fed = false;  // a signal reached the unit
};

// Sets the unit's mode 0..9 and depth; `clear` empties the work area.
// Throws "SPU reverb mode outside libsd table" for a mode above 9, before
// changing anything.
void spu_reverb_set_mode(ReverbUnit& unit, std::uint32_t mode, std::int16_t depth, bool clear);

// One output frame: the unit's contribution to the left and right sums.
inline std::pair<std::int32_t, std::int32_t> spu_reverb_process(ReverbUnit& unit, std::int32_t left_in,
                                                                std::int32_t right_in) {
  if (((left_in | right_in) & 0xFFFF) != 0) unit.fed = true;
  return {0, 0};
}

// `frames` output frames at once, as many calls of spu_reverb_process would
// give them: the inputs (each clamped to 16 bits and truncated toward zero
// on the way in) are replaced by the unit's contributions.
inline void spu_reverb_process_block(ReverbUnit& unit, float* left, float* right, std::uint32_t frames) {
  // A clamped, truncated input is not 0 exactly when it was at least 1 away from it.
  bool fed = false;
  std::uint32_t f = 0;
#if defined(__SSE2__)
  const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  const __m128 one = _mm_set1_ps(1.0f);
  __m128 loud = _mm_setzero_ps();
  for (; f + 4 <= frames; f += 4) {
    loud = _mm_or_ps(loud, _mm_cmpnlt_ps(_mm_and_ps(_mm_loadu_ps(left + f), magnitude), one));
    loud = _mm_or_ps(loud, _mm_cmpnlt_ps(_mm_and_ps(_mm_loadu_ps(right + f), magnitude), one));
    _mm_storeu_ps(left + f, _mm_setzero_ps());
    _mm_storeu_ps(right + f, _mm_setzero_ps());
  }
  fed = _mm_movemask_ps(loud) != 0;
#endif
  for (; f < frames; ++f) {
    fed |= !(left[f] > -1.0f && left[f] < 1.0f) || !(right[f] > -1.0f && right[f] < 1.0f);
    left[f] = 0.0f;
    right[f] = 0.0f;
  }
  if (fed) unit.fed = true;
}

}  // namespace orvek
