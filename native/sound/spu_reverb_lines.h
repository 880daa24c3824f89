#pragma once
// The reverb unit's work on runs of samples laid out in a line, the block
// form's data-parallel part: the half-band filters of a block's frames, the
// sorting of its two sides, the skip over quiet inputs and the count of
// nonzero samples. The reverb unit is its only user.
#include <algorithm>
#include <cstdint>

namespace orvek {

// The even taps H[0], H[2] .. H[38] of the half-band filter (the odd ones
// are 0 but the centre, 16384).
inline constexpr std::int32_t kReverbHalfBand[20] = {-1,    2,    -10,  35,   -103, 266, -616, 1332, -2960, 10246,
                                                     10246, -2960, 1332, -616, 266,  -103, 35,  -10,  2,     -1};

// Ring samples before a frame that the half-band filter reads.
inline constexpr std::uint32_t kReverbHistory = 38;

inline std::int16_t reverb_clamp16(std::int64_t v) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767));
}

// Whether the processor runs the 256-bit forms (AVX2).
bool reverb_has_avx2();

// Nonzero samples among n from p.
std::int64_t reverb_count_nonzero(const std::int16_t* p, std::int64_t n);

// A run of samples: `n` from `p`.
struct ReverbSamples {
  const std::int16_t* p;
  std::int64_t n;
};

// Nonzero samples in `count` runs together (the per-call sums made once).
std::int64_t reverb_count_nonzero_runs(const ReverbSamples* runs, std::uint32_t count);

// The end of the run of frames from f whose inputs truncate to 0; they are set to 0.
std::uint32_t reverb_quiet_frames(float* left, float* right, std::uint32_t f, std::uint32_t frames);

// Sorts `count` (a multiple of 8) frames of left and right samples, the
// first of side s0, into the side each frame processes and the other.
void reverb_sort_sides(const std::int16_t* left, const std::int16_t* right, std::int16_t* own, std::int16_t* other,
                       std::uint32_t count, std::uint32_t s0);

// The inputs of `frames` frames as 16-bit words (each clamped to 16 bits
// and truncated toward zero), with zeros up to `padded` (a multiple of 8),
// into `in_left` and `in_right`, and sorted as reverb_sort_sides sorts them.
void reverb_take_inputs(const float* left, const float* right, std::int16_t* in_left, std::int16_t* in_right,
                        std::int16_t* own, std::int16_t* other, std::uint32_t frames, std::uint32_t padded,
                        std::uint32_t s0);

// The input filter and input gain of `padded` frames (a multiple of 8), the
// first of the side with gain `first`: in[i] from own[i .. i + 38] and
// other[i + 19].
void reverb_input_filter(const std::int16_t* own, const std::int16_t* other, std::int32_t* in, std::uint32_t padded,
                         std::int16_t first, std::int16_t second);

// The outputs of `frames` frames, the first of side s0: the side processed
// in a frame is read through the filter, the other at its centre, both
// times the depth. `own` holds each frame's sample after the 38 before the
// run and is readable up to `padded` frames (a multiple of 8).
void reverb_output_filter(const std::int16_t* own, float* left, float* right, std::uint32_t frames,
                          std::uint32_t padded, std::int16_t depth, std::uint32_t s0);

}  // namespace orvek
