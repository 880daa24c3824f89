/*
 * Does the sample arithmetic of a block of reverb frames on straight arrays, with up to three
 * forms of a job: sixteen frames at a time with AVX2, eight with SSE2, or one in plain C++.
 * reverb_take_inputs turns float inputs into 16-bit lines sorted by processed side,
 * reverb_input_filter reads lines sorted that way, and reverb_output_filter turns finished samples
 * back into floats. In these and in the quiet scan the AVX2 form goes first and returns the index
 * where it stopped, and the narrower loops carry on from there, so the forms must agree exactly.
 * Only the answer to the processor check is kept between calls.
 */
#include "sound/spu_reverb_lines.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace orvek {

namespace {

// The sums of the half-band filter's even taps over u[i .. i + 38] for
// frames i .. i + 7, in two vectors of four.
#if defined(__SSE2__)
struct ReverbSums {
  __m128i low, high;
};

// Each 32-bit lane gathers one frame. Interleaving the samples at offsets 4k and 4k + 2 puts the
// two that taps 2k and 2k + 1 need side by side, so one multiply-add handles both. The last step
// loads from u + 38, so u must be readable up to u[45]. The absolute taps add up to 31142, and
// 31142 * 32768 is below 2^31, so the sums cannot overflow.
[[gnu::always_inline]] inline ReverbSums reverb_half_band8(const std::int16_t* u) {
  ReverbSums sums{_mm_setzero_si128(), _mm_setzero_si128()};
  for (std::uint32_t k = 0; k < 10; ++k) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + 4 * k));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + 4 * k + 2));
    // Two taps share one 32-bit word, the even-numbered one in the low half. The casts through 16
    // bits keep a negative low tap from spreading its sign over the high one: for k = 0, the taps
    // -1 and 2 give 0x0002FFFF.
    const __m128i taps = _mm_set1_epi32(static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<std::uint16_t>(kReverbHalfBand[2 * k])) |
        static_cast<std::uint32_t>(static_cast<std::uint16_t>(kReverbHalfBand[2 * k + 1])) << 16));
    sums.low = _mm_add_epi32(sums.low, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), taps));
    sums.high = _mm_add_epi32(sums.high, _mm_madd_epi16(_mm_unpackhi_epi16(a, b), taps));
  }
  return sums;
}

// Eight 16-bit values times a 16-bit gain each, shifted down by 15, as two
// vectors of four 32-bit words.
[[gnu::always_inline]] inline ReverbSums reverb_scale8(__m128i values, __m128i gains) {
  // The low and high product halves interleave into full 32-bit products, so nothing is lost
  // before the shift. The result stays in 32 bits because -32768 * -32768 >> 15 is 32768, one more
  // than a 16-bit word holds. The arithmetic shift rounds down, as in the scalar form: -1 * 1
  // gives -1, not 0.
  const __m128i low = _mm_mullo_epi16(values, gains), high = _mm_mulhi_epi16(values, gains);
  return {_mm_srai_epi32(_mm_unpacklo_epi16(low, high), 15), _mm_srai_epi32(_mm_unpackhi_epi16(low, high), 15)};
}
#else
// The plain form of the same sum: tap k of the table sits at sample offset 2k, since the table
// leaves out the odd taps.
std::int32_t reverb_half_band(const std::int16_t* u) {
  std::int32_t sum = 0;
  for (std::uint32_t k = 0; k < 20; ++k) sum += kReverbHalfBand[k] * u[2 * k];
  return sum;
}
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// GCC and Clang can build single functions for AVX2 through the target attribute while the rest of
// the program keeps its baseline. Such a function must run only after reverb_has_avx2() has said
// yes, because its instructions are illegal on older processors.
#define ORVEK_REVERB_AVX2 1
#endif

#if defined(ORVEK_REVERB_AVX2)
// The filters sixteen frames at a time, on processors that have AVX2: the
// same products and sums lane by lane. Unpacking works within each half of
// a vector, so the sums of frames 0-3 and 8-11 share one vector and those
// of 4-7 and 12-15 another; packing them puts the frames back in order.
#define ORVEK_REVERB_WIDE [[gnu::always_inline]] inline __attribute__((target("avx2")))

struct ReverbWideSums {
  __m256i low, high;
};

// Follows reverb_half_band8 with vectors twice as wide. The last load reaches u[53], so a caller
// stepping by sixteen up to `padded` reads no further than index padded + 37, the end of 38
// history samples and `padded` frames.
ORVEK_REVERB_WIDE ReverbWideSums reverb_half_band16(const std::int16_t* u) {
  ReverbWideSums sums{_mm256_setzero_si256(), _mm256_setzero_si256()};
  for (std::uint32_t k = 0; k < 10; ++k) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(u + 4 * k));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(u + 4 * k + 2));
    const __m256i taps = _mm256_set1_epi32(static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<std::uint16_t>(kReverbHalfBand[2 * k])) |
        static_cast<std::uint32_t>(static_cast<std::uint16_t>(kReverbHalfBand[2 * k + 1])) << 16));
    sums.low = _mm256_add_epi32(sums.low, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), taps));
    sums.high = _mm256_add_epi32(sums.high, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), taps));
  }
  return sums;
}

// Sixteen 16-bit values times a 16-bit gain each, shifted down by 15, as
// frames 0-7 and 8-15 in 32-bit words.
ORVEK_REVERB_WIDE ReverbWideSums reverb_scale16(__m256i values, __m256i gains) {
  const __m256i low = _mm256_mullo_epi16(values, gains), high = _mm256_mulhi_epi16(values, gains);
  const __m256i a = _mm256_srai_epi32(_mm256_unpacklo_epi16(low, high), 15);  // frames 0-3, 8-11
  const __m256i b = _mm256_srai_epi32(_mm256_unpackhi_epi16(low, high), 15);  // frames 4-7, 12-15
  // Unpacking left the frames split across the halves. Selector 0x20 joins the two low halves into
  // frames 0-7, and 0x31 the two high halves into frames 8-15, so the callers can store them in
  // order.
  return {_mm256_permute2x128_si256(a, b, 0x20), _mm256_permute2x128_si256(a, b, 0x31)};
}

// Handles whole groups of sixteen and returns their end. With `padded` a multiple of 8, at most
// one group of eight is left to the caller. An even step also keeps `first` on the even frames, so
// the caller's gain pattern still fits.
__attribute__((target("avx2"))) std::uint32_t reverb_input_filter_avx2(const std::int16_t* own,
                                                                       const std::int16_t* other, std::int32_t* in,
                                                                       std::uint32_t padded, std::int16_t first,
                                                                       std::int16_t second) {
  const __m256i gains = _mm256_setr_epi16(first, second, first, second, first, second, first, second, first, second,
                                          first, second, first, second, first, second);
  std::uint32_t i = 0;
  for (; i + 16 <= padded; i += 16) {
    const ReverbWideSums taps = reverb_half_band16(own + i);
    // Frame i's own newest sample is at index i + 38, so index i + 19 belongs to the frame 19
    // earlier. That odd distance means the earlier frame processed the opposite side, so its
    // sample of frame i's side lies in the `other` line.
    const __m256i centre = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(other + i + 19));
    const __m256i zero = _mm256_setzero_si256();
    // Unpacking below zeros puts each sample in the upper half of a word, which is the sample
    // times 65536. Shifting down by 2 leaves it times 16384, the centre tap, without a
    // multiplication.
    const __m256i low = _mm256_add_epi32(taps.low, _mm256_srai_epi32(_mm256_unpacklo_epi16(zero, centre), 2));
    const __m256i high = _mm256_add_epi32(taps.high, _mm256_srai_epi32(_mm256_unpackhi_epi16(zero, centre), 2));
    // The signed pack clamps to 16 bits just as reverb_clamp16 does. It is needed because
    // full-scale input can reach 47526 after the shift. It also restores frame order, as the two
    // sum vectors hold frames 0-3, 8-11 and 4-7, 12-15.
    const ReverbWideSums scaled =
        reverb_scale16(_mm256_packs_epi32(_mm256_srai_epi32(low, 15), _mm256_srai_epi32(high, 15)), gains);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(in + i), scaled.low);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(in + i + 8), scaled.high);
  }
  return i;
}

// Stops at the last whole sixteen within `frames`, not `padded`, because it stores straight into
// the float arrays. The caller finishes the remainder.
__attribute__((target("avx2"))) std::uint32_t reverb_output_filter_avx2(const std::int16_t* own, float* left,
                                                                        float* right, std::uint32_t frames,
                                                                        std::int16_t gain, std::uint32_t s0) {
  const __m256i depth = _mm256_set1_epi16(gain);
  // Marks the 16-bit lanes whose frame processes the left side. Lane 0 is the low half of a word,
  // so 0x0000FFFF picks the even frames, which are left when s0 is 0.
  const __m256i left_lanes =
      s0 == 0 ? _mm256_set1_epi32(0x0000FFFF) : _mm256_set1_epi32(static_cast<std::int32_t>(0xFFFF0000u));
  std::uint32_t i = 0;
  for (; i + 16 <= frames; i += 16) {
    const ReverbWideSums taps = reverb_half_band16(own + i);
    // The shift is 14 here against 15 on the way in. Without the centre tap the taps add up to
    // 16382, so 14 bits bring the level back to about one. Peaks can reach 62284, which the pack
    // clamps.
    const __m256i filtered = _mm256_packs_epi32(_mm256_srai_epi32(taps.low, 14), _mm256_srai_epi32(taps.high, 14));
    const __m256i centre = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(own + i + 19));
    // In each frame one side takes the filtered value and the other takes the centre sample, which
    // an odd distance of 19 frames makes a sample of the side not processed. The two blends are
    // therefore exact opposites.
    const __m256i l = _mm256_blendv_epi8(centre, filtered, left_lanes);
    const __m256i r = _mm256_blendv_epi8(filtered, centre, left_lanes);
    const ReverbWideSums ls = reverb_scale16(l, depth), rs = reverb_scale16(r, depth);
    _mm256_storeu_ps(left + i, _mm256_cvtepi32_ps(ls.low));
    _mm256_storeu_ps(left + i + 8, _mm256_cvtepi32_ps(ls.high));
    _mm256_storeu_ps(right + i, _mm256_cvtepi32_ps(rs.low));
    _mm256_storeu_ps(right + i + 8, _mm256_cvtepi32_ps(rs.high));
  }
  return i;
}

// The inputs sixteen frames at a time; returns where it stopped.
__attribute__((target("avx2"))) std::uint32_t reverb_take_inputs_avx2(const float* left, const float* right,
                                                                      std::int16_t* in_left, std::int16_t* in_right,
                                                                      std::int16_t* own, std::int16_t* other,
                                                                      std::uint32_t frames, std::uint32_t s0) {
  const __m256 low = _mm256_set1_ps(-32768.0f), high = _mm256_set1_ps(32767.0f);
  // The lambda carries its own target attribute because it does not inherit the enclosing
  // function's. Clamping comes before the conversion: a float beyond the 32-bit range converts to
  // the most negative integer, so a huge positive input would otherwise end up as -32768.
  const auto words = [&](const float* p) __attribute__((target("avx2"))) {
    const __m256i a = _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(_mm256_loadu_ps(p), low), high));
    const __m256i b = _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(_mm256_loadu_ps(p + 8), low), high));
    // The pack works within each half and leaves the groups of four as a0-3, b0-3, a4-7, b4-7.
    // Swapping the middle two puts the sixteen frames in order.
    return _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), _MM_SHUFFLE(3, 1, 2, 0));
  };
  const __m256i right_lanes = s0 == 0 ? _mm256_set1_epi32(static_cast<std::int32_t>(0xFFFF0000u))
                                      : _mm256_set1_epi32(0x0000FFFF);
  std::uint32_t i = 0;
  for (; i + 16 <= frames; i += 16) {
    const __m256i l = words(left + i), r = words(right + i);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(in_left + i), l);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(in_right + i), r);
    // `own` takes the side each frame processes and `other` the remaining one, so the same mask
    // serves both with the operands swapped.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(own + i), _mm256_blendv_epi8(l, r, right_lanes));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(other + i), _mm256_blendv_epi8(r, l, right_lanes));
  }
  return i;
}

#undef ORVEK_REVERB_WIDE

// The last `rem` of sixteen lanes: loaded from kReverbTail + rem.
alignas(32) constexpr std::int16_t kReverbTail[32] = {0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
                                                      -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// -1 in the lanes of sixteen samples from `at` that are 0.
[[gnu::always_inline]] inline __attribute__((target("avx2"))) __m256i reverb_zero_lanes(const std::int16_t* at) {
  return _mm256_cmpeq_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), _mm256_setzero_si256());
}

// The zeros of several runs, sixteen samples at a time, in 16-bit lanes
// emptied while their pairs' sums still fit signed 16-bit words (the
// pairing add reads them signed). A run of sixteen samples or more ends
// with the sixteen before its end, the lanes already counted masked off; a
// shorter one is counted sample by sample.
__attribute__((target("avx2"))) std::int64_t reverb_count_zeros_runs_avx2(const ReverbSamples* runs,
                                                                          std::uint32_t count) {
  std::int64_t zeros = 0;
  __m256i lanes = _mm256_setzero_si256();
  // Vectors added to the lanes since they were last emptied. The count runs on from one run to the
  // next, so many short runs share one horizontal sum.
  std::uint32_t filled = 0;
  const auto empty = [&]() __attribute__((target("avx2"))) {
    // Pairs of lanes summed into 32-bit words, then the eight words.
    const __m256i words = _mm256_madd_epi16(lanes, _mm256_set1_epi16(1));
    __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
    zeros += static_cast<std::uint32_t>(_mm_cvtsi128_si32(sum));
    lanes = _mm256_setzero_si256();
    filled = 0;
  };
  for (std::uint32_t r = 0; r < count; ++r) {
    const std::int16_t* const p = runs[r].p;
    const std::int64_t n = runs[r].n;
    if (n < 16) {
      for (std::int64_t i = 0; i < n; ++i) zeros += p[i] == 0;
      continue;
    }
    std::int64_t i = 0;
    while (i + 16 <= n) {
      // As many vectors as the lanes hold before they are emptied.
      if (filled == 16384) empty();
      // Limits this pass to the room left in the lanes. With 16380 vectors counted and 200 samples
      // to go, it stops after 64 samples, and the next turn empties the lanes first. At least one
      // vector always fits here, so the loop moves on.
      const std::int64_t stop = std::min(n, i + 16 * std::int64_t{16384 - filled});
      const std::int64_t from = i;
      // A matching lane is -1, so subtracting it adds one to the count.
      for (; i + 16 <= stop; i += 16) lanes = _mm256_sub_epi16(lanes, reverb_zero_lanes(p + i));
      filled += static_cast<std::uint32_t>((i - from) / 16);
    }
    if (i < n) {
      if (filled == 16384) empty();
      // For n = 20, i is 16 and four samples are left. The load covers samples 4 to 19, and the
      // mask keeps only the last four lanes, so 4 to 15 are not counted twice. Reading back from
      // the end stays inside the run because n is at least 16.
      const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kReverbTail + (n - i)));
      lanes = _mm256_sub_epi16(lanes, _mm256_and_si256(tail, reverb_zero_lanes(p + n - 16)));
      ++filled;
    }
  }
  empty();
  return zeros;
}

// Frames f.. while sixteen at a time are quiet; returns where it stopped.
__attribute__((target("avx2"))) std::uint32_t reverb_quiet_frames_avx2(float* left, float* right, std::uint32_t f,
                                                                       std::uint32_t frames) {
  // Clearing the sign bit gives the magnitude, and a magnitude below 1 truncates to 0. The ordered
  // comparison is false for NaN, so such a frame ends the quiet run.
  const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF)), one = _mm256_set1_ps(1.0f);
  const auto quiet = [&](const float* p) __attribute__((target("avx2"))) {
    return _mm256_cmp_ps(_mm256_and_ps(_mm256_loadu_ps(p), magnitude), one, _CMP_LT_OQ);
  };
  for (; f + 16 <= frames; f += 16) {
    // Inputs that are 0 already (no voice sent anything) stay as they are.
    const __m256i bits = _mm256_castps_si256(
        _mm256_or_ps(_mm256_or_ps(_mm256_loadu_ps(left + f), _mm256_loadu_ps(left + f + 8)),
                     _mm256_or_ps(_mm256_loadu_ps(right + f), _mm256_loadu_ps(right + f + 8))));
    // This tests bits, not values: a -0.0 has its sign bit set, fails here and is overwritten with
    // +0.0 below. All-zero groups skip the stores.
    if (_mm256_testz_si256(bits, bits)) continue;
    const __m256 all = _mm256_and_ps(_mm256_and_ps(quiet(left + f), quiet(left + f + 8)),
                                     _mm256_and_ps(quiet(right + f), quiet(right + f + 8)));
    if (_mm256_movemask_ps(all) != 0xFF) break;
    _mm256_storeu_ps(left + f, _mm256_setzero_ps());
    _mm256_storeu_ps(left + f + 8, _mm256_setzero_ps());
    _mm256_storeu_ps(right + f, _mm256_setzero_ps());
    _mm256_storeu_ps(right + f + 8, _mm256_setzero_ps());
  }
  // Eight more the same way.
  if (f + 8 <= frames) {
    // This also runs after the loop above broke off, since the first half of a failed sixteen may
    // still be quiet. If only frame 12 of it is loud, f moves on by 8 and the caller's sample loop
    // finds the exact end.
    const __m256 l = _mm256_loadu_ps(left + f), r = _mm256_loadu_ps(right + f);
    const __m256i bits = _mm256_castps_si256(_mm256_or_ps(l, r));
    if (_mm256_testz_si256(bits, bits)) return f + 8;
    if (_mm256_movemask_ps(_mm256_and_ps(quiet(left + f), quiet(right + f))) != 0xFF) return f;
    _mm256_storeu_ps(left + f, _mm256_setzero_ps());
    _mm256_storeu_ps(right + f, _mm256_setzero_ps());
    f += 8;
  }
  return f;
}

#endif

}  // namespace

bool reverb_has_avx2() {
#if defined(ORVEK_REVERB_AVX2)
  // The processor is asked once, at the first call, and the answer is kept. Initialisation of a
  // local static is thread-safe.
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

// Counts the zeros and subtracts them from n, as a comparison with zero marks them directly. An n
// of 0 gives 0.
std::int64_t reverb_count_nonzero(const std::int16_t* p, std::int64_t n) {
#if defined(ORVEK_REVERB_AVX2)
  if (reverb_has_avx2()) {
    const ReverbSamples run{p, n};
    return n - reverb_count_zeros_runs_avx2(&run, 1);
  }
#endif
  std::int64_t i = 0, zeros = 0;
#if defined(__SSE2__)
  // Zeros are counted in eight 16-bit lanes, emptied before they can overflow.
  while (i + 8 <= n) {
    // At most 32768 vectors go into the lanes before they are stored. A lane can then reach 32768,
    // which fits because the counts are read back as unsigned 16-bit words.
    const std::int64_t stop = std::min(n, i + 8 * 32768);
    __m128i lanes = _mm_setzero_si128();
    for (; i + 8 <= stop; i += 8)
      lanes = _mm_sub_epi16(lanes, _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)),
                                                   _mm_setzero_si128()));
    alignas(16) std::uint16_t counts[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(counts), lanes);
    for (const std::uint16_t c : counts) zeros += c;
  }
#endif
  for (; i < n; ++i) zeros += p[i] == 0;
  return n - zeros;
}

std::int64_t reverb_count_nonzero_runs(const ReverbSamples* runs, std::uint32_t count) {
  std::int64_t total = 0;
  for (std::uint32_t r = 0; r < count; ++r) total += runs[r].n;
#if defined(ORVEK_REVERB_AVX2)
  // All runs go through one call, so the lanes are summed when full and once at the end instead of
  // once per run.
  if (reverb_has_avx2()) return total - reverb_count_zeros_runs_avx2(runs, count);
#endif
  std::int64_t nonzero = 0;
  for (std::uint32_t r = 0; r < count; ++r) nonzero += reverb_count_nonzero(runs[r].p, runs[r].n);
  return nonzero;
}

// Each stage starts where the one before stopped, in steps of sixteen, eight and then one, so the
// result is the exact first loud frame, or `frames` if there is none. Frames before it have been
// overwritten with zeros, and the loud frame itself is untouched.
std::uint32_t reverb_quiet_frames(float* left, float* right, std::uint32_t f, std::uint32_t frames) {
#if defined(ORVEK_REVERB_AVX2)
  if (reverb_has_avx2()) f = reverb_quiet_frames_avx2(left, right, f, frames);
#endif
#if defined(__SSE2__)
  const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)), one = _mm_set1_ps(1.0f);
  const auto quiet = [&](const float* p) { return _mm_cmplt_ps(_mm_and_ps(_mm_loadu_ps(p), magnitude), one); };
  for (; f + 8 <= frames; f += 8) {
    const __m128 all = _mm_and_ps(_mm_and_ps(quiet(left + f), quiet(left + f + 4)),
                                  _mm_and_ps(quiet(right + f), quiet(right + f + 4)));
    if (_mm_movemask_ps(all) != 0xF) break;
    _mm_storeu_ps(left + f, _mm_setzero_ps());
    _mm_storeu_ps(left + f + 4, _mm_setzero_ps());
    _mm_storeu_ps(right + f, _mm_setzero_ps());
    _mm_storeu_ps(right + f + 4, _mm_setzero_ps());
  }
#endif
  for (; f < frames && left[f] > -1.0f && left[f] < 1.0f && right[f] > -1.0f && right[f] < 1.0f; ++f)
    left[f] = right[f] = 0.0f;
  return f;
}

// Frame i processes side (s0 ^ i) & 1, with 1 meaning right: for s0 = 1, frame 0 is right and
// frame 1 left. The vector form writes eight frames per step, which is why `count` must be a
// multiple of 8.
void reverb_sort_sides(const std::int16_t* left, const std::int16_t* right, std::int16_t* own, std::int16_t* other,
                       std::uint32_t count, std::uint32_t s0) {
#if defined(__SSE2__)
  const __m128i right_lanes =
      s0 == 0 ? _mm_setr_epi16(0, -1, 0, -1, 0, -1, 0, -1) : _mm_setr_epi16(-1, 0, -1, 0, -1, 0, -1, 0);
  for (std::uint32_t i = 0; i < count; i += 8) {
    const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(left + i));
    const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(right + i));
    // SSE2 has no blend instruction, so the choice is made with and, and-not and or.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(own + i),
                     _mm_or_si128(_mm_and_si128(right_lanes, r), _mm_andnot_si128(right_lanes, l)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(other + i),
                     _mm_or_si128(_mm_and_si128(right_lanes, l), _mm_andnot_si128(right_lanes, r)));
  }
#else
  for (std::uint32_t i = 0; i < count; ++i) {
    const bool right_side = ((s0 ^ i) & 1) != 0;
    own[i] = right_side ? right[i] : left[i];
    other[i] = right_side ? left[i] : right[i];
  }
#endif
}


void reverb_take_inputs(const float* left, const float* right, std::int16_t* in_left, std::int16_t* in_right,
                        std::int16_t* own, std::int16_t* other, std::uint32_t frames, std::uint32_t padded,
                        std::uint32_t s0) {
  std::uint32_t i = 0;
#if defined(ORVEK_REVERB_AVX2)
  if (reverb_has_avx2()) i = reverb_take_inputs_avx2(left, right, in_left, in_right, own, other, frames, s0);
#endif
  const std::uint32_t sorted = i;  // a multiple of 16: the sides' order starts again there
#if defined(__SSE2__)
  const __m128 low = _mm_set1_ps(-32768.0f), high = _mm_set1_ps(32767.0f);
  const auto words = [&](const float* p) {
    return _mm_packs_epi32(_mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_loadu_ps(p), low), high)),
                           _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_loadu_ps(p + 4), low), high)));
  };
  for (; i + 8 <= frames; i += 8) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(in_left + i), words(left + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(in_right + i), words(right + i));
  }
#endif
  for (; i < frames; ++i) {
    in_left[i] = static_cast<std::int16_t>(static_cast<std::int32_t>(std::clamp(left[i], -32768.0f, 32767.0f)));
    in_right[i] = static_cast<std::int16_t>(static_cast<std::int32_t>(std::clamp(right[i], -32768.0f, 32767.0f)));
  }
  // The zeros must be in place before sorting, which copies them into `own` and `other`. With 21
  // frames padded to 24 and AVX2 present, 0-15 are already sorted, 16-20 are converted one by one,
  // 21-23 become zero, and the last eight are sorted together.
  std::fill(in_left + frames, in_left + padded, 0);
  std::fill(in_right + frames, in_right + padded, 0);
  reverb_sort_sides(in_left + sorted, in_right + sorted, own + sorted, other + sorted, padded - sorted, s0);
}

// `own` and `other` start 38 samples before the first frame. Writes to `in` run to `padded`, so it
// needs room for the padding frames too.
void reverb_input_filter(const std::int16_t* own, const std::int16_t* other, std::int32_t* in, std::uint32_t padded,
                         std::int16_t first, std::int16_t second) {
  std::uint32_t i = 0;
#if defined(ORVEK_REVERB_AVX2)
  if (reverb_has_avx2())
    i = reverb_input_filter_avx2(own, other, in, padded, first, second);
#endif
#if defined(__SSE2__)
  const __m128i gains = _mm_setr_epi16(first, second, first, second, first, second, first, second);
  for (; i < padded; i += 8) {
    const ReverbSums taps = reverb_half_band8(own + i);
    const __m128i centre = _mm_loadu_si128(reinterpret_cast<const __m128i*>(other + i + 19));
    const __m128i low = _mm_add_epi32(taps.low, _mm_srai_epi32(_mm_unpacklo_epi16(_mm_setzero_si128(), centre), 2));
    const __m128i high = _mm_add_epi32(taps.high, _mm_srai_epi32(_mm_unpackhi_epi16(_mm_setzero_si128(), centre), 2));
    const ReverbSums scaled = reverb_scale8(_mm_packs_epi32(_mm_srai_epi32(low, 15), _mm_srai_epi32(high, 15)), gains);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(in + i), scaled.low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(in + i + 4), scaled.high);
  }
#else
  for (; i < padded; ++i) {
    // Sum and centre together stay below 2^31 in magnitude, so 32-bit arithmetic is enough before
    // the shift. The clamp comes before the gain, in the same order as the vector forms, or loud
    // samples would differ.
    const std::int64_t x = reverb_clamp16((reverb_half_band(own + i) + 16384 * other[i + 19]) >> 15);
    in[i] = static_cast<std::int32_t>(((i & 1 ? second : first) * x) >> 15);
  }
#endif
}

// `padded` must be `frames` rounded up to the next multiple of 8. A larger value would start a
// group beyond `frames`, where the unsigned frames - i wraps round.
void reverb_output_filter(const std::int16_t* own, float* left, float* right, std::uint32_t frames,
                          std::uint32_t padded, std::int16_t depth, std::uint32_t s0) {
  std::uint32_t i = 0;
#if defined(ORVEK_REVERB_AVX2)
  if (reverb_has_avx2())
    i = reverb_output_filter_avx2(own, left, right, frames, depth, s0);
#endif
#if defined(__SSE2__)
  const __m128i depths = _mm_set1_epi16(depth);
  const __m128i left_lanes =
      s0 == 0 ? _mm_set1_epi32(0x0000FFFF) : _mm_set1_epi32(static_cast<std::int32_t>(0xFFFF0000u));
  for (; i < padded; i += 8) {
    const ReverbSums taps = reverb_half_band8(own + i);
    const __m128i filtered = _mm_packs_epi32(_mm_srai_epi32(taps.low, 14), _mm_srai_epi32(taps.high, 14));
    const __m128i centre = _mm_loadu_si128(reinterpret_cast<const __m128i*>(own + i + 19));
    const __m128i l = _mm_or_si128(_mm_and_si128(left_lanes, filtered), _mm_andnot_si128(left_lanes, centre));
    const __m128i r = _mm_or_si128(_mm_and_si128(left_lanes, centre), _mm_andnot_si128(left_lanes, filtered));
    const ReverbSums ls = reverb_scale8(l, depths), rs = reverb_scale8(r, depths);
    if (i + 8 <= frames) {
      _mm_storeu_ps(left + i, _mm_cvtepi32_ps(ls.low));
      _mm_storeu_ps(left + i + 4, _mm_cvtepi32_ps(ls.high));
      _mm_storeu_ps(right + i, _mm_cvtepi32_ps(rs.low));
      _mm_storeu_ps(right + i + 4, _mm_cvtepi32_ps(rs.high));
    } else {
      // The last group may reach past `frames`, where the float arrays need not be writable. It is
      // computed whole into a local buffer and only the real frames are copied: with 21 frames,
      // the group at 16 copies five per side.
      alignas(16) float out[16];
      _mm_store_ps(out, _mm_cvtepi32_ps(ls.low));
      _mm_store_ps(out + 4, _mm_cvtepi32_ps(ls.high));
      _mm_store_ps(out + 8, _mm_cvtepi32_ps(rs.low));
      _mm_store_ps(out + 12, _mm_cvtepi32_ps(rs.high));
      std::copy(out, out + (frames - i), left + i);
      std::copy(out + 8, out + 8 + (frames - i), right + i);
    }
  }
#else
  static_cast<void>(padded);
  for (; i < frames; ++i) {
    const std::int32_t filtered = reverb_clamp16(reverb_half_band(own + i) >> 14);
    const std::int32_t centre = own[i + 19];
    // The same rule as in reverb_sort_sides, so a frame's filtered side is the one whose sample it
    // holds in `own`.
    const bool left_side = ((s0 ^ i) & 1) == 0;
    left[i] = static_cast<float>((std::int32_t{depth} * (left_side ? filtered : centre)) >> 15);
    right[i] = static_cast<float>((std::int32_t{depth} * (left_side ? centre : filtered)) >> 15);
  }
#endif
}

}  // namespace orvek
