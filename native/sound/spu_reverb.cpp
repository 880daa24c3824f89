#include "sound/spu_reverb.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "sound/spu_reverb_lines.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ORVEK_REVERB_AVX2 1
#endif

namespace orvek {

namespace {

// Registers by name.
enum ReverbRegister : std::uint32_t {
  kApf1Offset = 0,
  kApf2Offset = 1,
  kReflectionVolume = 2,
  kComb1Volume = 3,
  kComb2Volume = 4,
  kComb3Volume = 5,
  kComb4Volume = 6,
  kWallVolume = 7,
  kApf1Volume = 8,
  kApf2Volume = 9,
  kSameDst = 10,  // left, right
  kComb1 = 12,
  kComb2 = 14,
  kSameSrc = 16,
  kDiffDst = 18,
  kComb3 = 20,
  kComb4 = 22,
  kDiffSrc = 24,
  kApf1 = 26,
  kApf2 = 28,
  kInputVolume = 30,
};

constexpr std::int16_t kReverbPresets[kReverbModes][32] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {125,  91,   28032, 21688, -16688, 0,    0,    -17792, 22528, 21248, 1238,   819,    1008,   551,    884,    495,
     822,  439,  821,   438,   820,    437,  820,  437,    820,   437,   436,    310,    184,    92,     -32768, -32768},
    {51,   37,   28912, 20392, -17184, 17424, -16144, -25600, 21120, 20160, 996,    795,    932,    687,    882,    614,
     796,  605,  604,   398,   559,    309,   466,    183,    399,   181,   180,    128,    76,     38,     -32768, -32768},
    {177,  127,  28912, 20392, -17184, 17680, -16656, -19264, 21120, 20160, 2308,   1899,   2084,   1631,   1954,   1558,
     1900, 1517, 1516,  1070,  1295,   773,   1122,   695,    1071,  613,   612,    434,    256,    128,    -32768, -32768},
    {227,  169,  28512, 20392, -17184, 17680, -16656, -22912, 22144, 21184, 3579,   2904,   3337,   2620,   3033,   2419,
     2905, 2266, 2265,  1513,  2028,   1200,  1775,   978,    1514,  797,   796,    568,    340,    170,    -32768, -32768},
    {421,  313,  24576, 20480, 19456,  -18432, -17408, -16384, 24576, 23552, 5562,  4539,   5314,   4285,   4540,   3521,
     4544, 3523, 3520,  2497,  3012,   1985,  2560,   1741,   2498,  1473,  1472,   1050,   628,    314,    -32768, -32768},
    {829,  561,  32256, 20480, -19456, -20480, 19456, -20480, 24576, 21504, 7894,   6705,   7444,   6203,   7106,   5810,
     6706, 5615, 5614,  4181,  4916,   3885,  4598,   3165,   4182,  2785,  2784,   1954,   1124,   562,    -32768, -32768},
    {3,    3,    32767, 32767, 0,      0,     0,      -32512, 0,      0,     8189,   4093,   4105,   9,      0,      0,
     4105, 9,    8191,  8191,  8190,   8190,  8190,   8190,   8190,   8190,  4104,   4100,   8,      4,      -32768, -32768},
    {3,    3,    32767, 32767, 0,      0,     0,      0,      0,      0,     8189,   4093,   4105,   9,      0,      0,
     4105, 9,    8191,  8191,  8190,   8190,  8190,   8190,   8190,   8190,  4104,   4100,   8,      4,      -32768, -32768},
    {23,   19,   28912, 20392, -17184, 17680, -16656, -31488, 24448, 21696, 881,    687,    741,    479,    688,    471,
     856,  618,  470,   286,   301,    177,   287,    89,     416,   227,   88,     64,     40,     20,     -32768, -32768},
};

// Work-area sizes in units of 4 samples.
constexpr std::uint32_t kReverbWorkUnits[kReverbModes] = {2, 1240, 1000, 2312, 3580, 5564, 7896, 12296, 12296, 1920};

// The same for a value known to lie within 32 bits (every sum of the work
// area's steps does): one saturating pack, where the compare-and-select
// pairs would each need their bounds in registers again.
[[gnu::always_inline]] inline std::int16_t reverb_clamp16_narrow(std::int64_t v) {
#if defined(__SSE2__)
  return static_cast<std::int16_t>(
      _mm_cvtsi128_si32(_mm_packs_epi32(_mm_cvtsi32_si128(static_cast<std::int32_t>(v)), _mm_setzero_si128())));
#else
  return reverb_clamp16(v);
#endif
}

// The filter over the 40 ring samples from position pos + 26: H[0]..H[38]
// in the samples' order (the odd taps 0) and a last 0, with the centre tap
// (16384, the 20th sample) on the way in and without it on the way out.
struct ReverbTaps {
  alignas(16) std::int16_t c[40];
};

constexpr ReverbTaps reverb_taps(bool centre) {
  ReverbTaps taps{};
  for (std::uint32_t k = 0; k < 20; ++k) taps.c[2 * k] = static_cast<std::int16_t>(kReverbHalfBand[k]);
  if (centre) taps.c[19] = 16384;
  return taps;
}

constexpr ReverbTaps kReverbTapsIn = reverb_taps(true);
constexpr ReverbTaps kReverbTapsOut = reverb_taps(false);

// The taps' magnitudes sum to 31142, so with the centre's 16384 a sum of
// 16-bit samples stays inside 32 bits, and so does every partial sum: the
// order of the additions does not change the result.
[[gnu::always_inline]] inline std::int32_t reverb_filter(const ReverbRing& ring, std::uint32_t pos,
                                                         const ReverbTaps& taps) {
  const std::int16_t* window = ring.samples.data() + ((pos + 26) & (kReverbRing - 1));
#if defined(__SSE2__)
  __m128i sum = _mm_setzero_si128();
  for (std::uint32_t k = 0; k < 40; k += 8)
    sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(window + k)),
                                            _mm_load_si128(reinterpret_cast<const __m128i*>(taps.c + k))));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_cvtsi128_si32(sum);
#else
  std::int32_t sum = 0;
  for (std::uint32_t k = 0; k < 40; ++k) sum += window[k] * taps.c[k];
  return sum;
#endif
}

std::int64_t reverb_count_rings(const ReverbUnit& unit) {
  const ReverbSamples rings[4] = {{unit.in_left.begin(), kReverbRing},
                                  {unit.in_right.begin(), kReverbRing},
                                  {unit.out_left.begin(), kReverbRing},
                                  {unit.out_right.begin(), kReverbRing}};
  return reverb_count_nonzero_runs(rings, 4);
}

std::int64_t reverb_count_all(const ReverbUnit& unit) {
  return reverb_count_nonzero(unit.work.data(), static_cast<std::int64_t>(unit.work.size())) + reverb_count_rings(unit);
}

// The work-area accesses of one frame, in the order the frame makes them.
// A reflection reads the sample before its destination and writes the
// destination, one further on.
enum ReverbAccess : std::uint32_t {
  kSameRead,
  kSameSource,
  kDiffRead,
  kDiffSource,  // the other side's source
  kCombTap1,
  kCombTap2,
  kCombTap3,
  kCombTap4,
  kApf1Read,
  kApf1Write,
  kApf2Read,
  kApf2Write,
  kReverbAccesses,
};
static_assert(kReverbAccesses == kReverbAccessCount);

// Samples an access touches from its address on.
constexpr std::int64_t kReverbAccessExtent[kReverbAccesses] = {2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// Frames a block hands to the work area at once.
constexpr std::uint32_t kReverbChunk = 256;

// The gains of the unit's registers, as 64-bit words.
struct ReverbGains {
  std::int64_t input[2]{};
  std::int64_t reflection = 0, wall = 0, comb[4]{}, apf[2]{};
  std::int64_t depth = 0;
};

// One frame's work-area steps for side S on the scaled input `in`: the
// same-side and cross-side reflections, the comb and the two all-pass
// stages; returns the frame's output sample. `area` resolves an access
// (plus 0 or 1) to its sample.
//
// With `echo` (the gains of combs 2 to 4 and of both all-pass stages 0),
// the products by those gains, all 0, are left out.
template <std::uint32_t S, bool echo = false, class Area>
[[gnu::always_inline]] inline std::int16_t reverb_work_frame(const ReverbGains& g, Area& area, std::int64_t in) {
  const auto reflect = [&](std::uint32_t read, std::uint32_t source) {
    const std::int64_t p = area.template read<S>(read, 0);
    const std::int64_t q = area.template read<S>(source, 0);
    area.template write<S>(read, 1, reverb_clamp16_narrow(p + ((g.reflection * (((g.wall * q) >> 15) + in - p)) >> 15)));
  };
  reflect(kSameRead, kSameSource);
  reflect(kDiffRead, kDiffSource);
  const std::int64_t comb =
      echo ? reverb_clamp16_narrow((g.comb[0] * area.template read<S>(kCombTap1, 0)) >> 15)
           : reverb_clamp16_narrow((g.comb[0] * area.template read<S>(kCombTap1, 0) +
                             g.comb[1] * area.template read<S>(kCombTap2, 0) +
                             g.comb[2] * area.template read<S>(kCombTap3, 0) +
                             g.comb[3] * area.template read<S>(kCombTap4, 0)) >>
                            15);
  const auto all_pass = [&](std::uint32_t read, std::uint32_t n, std::int64_t x) -> std::int64_t {
    const std::int64_t t = area.template read<S>(read, 0);
    if (echo) {  // x is already a 16-bit value
      area.template write<S>(read + 1, 0, static_cast<std::int16_t>(x));
      return t;
    }
    const std::int16_t w = reverb_clamp16_narrow(x - ((g.apf[n] * t) >> 15));
    area.template write<S>(read + 1, 0, w);
    return reverb_clamp16_narrow(t + ((w * g.apf[n]) >> 15));
  };
  const std::int64_t y = all_pass(kApf1Read, 0, comb);
  return static_cast<std::int16_t>(all_pass(kApf2Read, 1, y));
}

// Four base steps (eight frames) at a time. Only the reflections wait on
// the frame before (each reads the sample its own write, or the other
// side's, left one step earlier); every other access of the presets meets
// a write four steps away or more. So the steps of a batch are taken access
// by access, four steps at once, and the reflections alone run step after
// step, all four in one vector: a step costs their short chain of additions,
// the samples they read coming from the vector rather than from memory.
constexpr std::uint32_t kReverbBatchSteps = 4;

// One access of a side, its write (a reflection's, one past its read)
// apart from its read.
struct ReverbTouch {
  std::uint32_t access;
  bool write;
};

// A side's frame in the order reverb_work_frame makes its accesses.
constexpr ReverbTouch kReverbFrameOrder[] = {
    {kSameRead, false}, {kSameSource, false}, {kSameRead, true},  {kDiffRead, false}, {kDiffSource, false},
    {kDiffRead, true},  {kCombTap1, false},   {kCombTap2, false}, {kCombTap3, false}, {kCombTap4, false},
    {kApf1Read, false}, {kApf1Write, true},   {kApf2Read, false}, {kApf2Write, true}};

// A batch's order: each access of a side over the four steps (the
// reflections' reads only at the first step; later ones take the vector).
struct ReverbBatchTouch {
  std::uint32_t side;
  ReverbTouch touch;
};

constexpr ReverbBatchTouch kReverbBatchOrder[] = {
    {0, {kSameRead, false}},   {0, {kDiffRead, false}},   {1, {kSameRead, false}},   {1, {kDiffRead, false}},
    {0, {kSameSource, false}}, {1, {kSameSource, false}}, {0, {kDiffSource, false}}, {1, {kDiffSource, false}},
    {0, {kSameRead, true}},    {0, {kDiffRead, true}},    {1, {kSameRead, true}},    {1, {kDiffRead, true}},
    {0, {kCombTap1, false}},   {1, {kCombTap1, false}},   {0, {kCombTap2, false}},   {1, {kCombTap2, false}},
    {0, {kCombTap3, false}},   {1, {kCombTap3, false}},   {0, {kCombTap4, false}},   {1, {kCombTap4, false}},
    {0, {kApf1Read, false}},   {1, {kApf1Read, false}},   {0, {kApf1Write, true}},   {1, {kApf1Write, true}},
    {0, {kApf2Read, false}},   {1, {kApf2Read, false}},   {0, {kApf2Write, true}},   {1, {kApf2Write, true}}};

// The reflections' lanes: same left, cross left, same right, cross right.
constexpr ReverbBatchTouch kReverbLanes[4] = {
    {0, {kSameRead, false}}, {0, {kDiffRead, false}}, {1, {kSameRead, false}}, {1, {kDiffRead, false}}};

// Whether batches give the frame order's samples, found by playing two
// batches both ways over the addresses they touch (their coincidences do
// not depend on the base): every read must see the same write, or the
// sample held before the batches, and every address must end with the same
// write. A write is known by its side, access and step. A batch after the
// first is to the one before it as the second is to the first.
//
// The sources of a reflection may be what a reflection wrote four steps
// before (an echo's feedback): a batch after the first then takes them from
// the batch before, in registers, when it may for both sides.
bool reverb_check_plan(ReverbPlan& plan, const std::int64_t (&reduced)[2][kReverbAccesses], std::int64_t length,
                       const bool (&forward_sources)[2]) {
  constexpr std::uint32_t kSteps = 2 * kReverbBatchSteps;
  const auto address = [&](std::uint32_t s, ReverbTouch t, std::uint32_t k) {
    const bool reflection_write = t.write && (t.access == kSameRead || t.access == kDiffRead);
    return (reduced[s][t.access] + k + (reflection_write ? 1 : 0)) % length;
  };
  std::vector<std::int64_t> addresses;
  for (std::uint32_t s = 0; s < 2; ++s)
    for (const ReverbTouch t : kReverbFrameOrder)
      for (std::uint32_t k = 0; k < kSteps; ++k) addresses.push_back(address(s, t, k));
  std::sort(addresses.begin(), addresses.end());
  addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
  const auto slot = [&](std::uint32_t s, ReverbTouch t, std::uint32_t k) {
    return static_cast<std::size_t>(std::lower_bound(addresses.begin(), addresses.end(), address(s, t, k)) -
                                    addresses.begin());
  };
  const auto writer = [&](std::uint32_t s, std::uint32_t access, std::uint32_t k) {
    return 1 + static_cast<std::int32_t>((s * kReverbAccesses + access) * kSteps + k);
  };
  const auto lane_writer = [&](std::uint32_t lane, std::uint32_t k) {
    return writer(kReverbLanes[lane].side, kReverbLanes[lane].touch.access, k);
  };
  // What each read sees ([side][access][step]; 0 the sample before the batches).
  std::int32_t framed[2][kReverbAccesses][kSteps]{}, batched[2][kReverbAccesses][kSteps]{};
  std::vector<std::int32_t> framed_last(addresses.size(), 0), batched_last(addresses.size(), 0);
  for (std::uint32_t k = 0; k < kSteps; ++k)
    for (std::uint32_t s = 0; s < 2; ++s)
      for (const ReverbTouch t : kReverbFrameOrder) {
        const std::size_t i = slot(s, t, k);
        if (t.write)
          framed_last[i] = writer(s, t.access, k);
        else
          framed[s][t.access][k] = framed_last[i];
      }
  // The lane a read of each lane takes from: the write it sees one step
  // on (its reflection's read) or a batch on (its source).
  const auto source_of = [&](std::uint32_t s, std::uint32_t access, std::uint32_t k, std::uint32_t back) {
    for (std::uint32_t from = 0; from < 4; ++from)
      if (framed[s][access][k] == lane_writer(from, k - back)) return static_cast<std::int32_t>(from);
    return -1;
  };
  const std::uint32_t sources[2] = {kSameSource, kDiffSource};
  for (std::uint32_t lane = 0; lane < 4; ++lane) {
    const ReverbBatchTouch r = kReverbLanes[lane];
    const std::int32_t from = source_of(r.side, r.touch.access, 1, 1);
    if (from < 0) return false;
    plan.forward[lane] = static_cast<std::uint8_t>(from);
    const std::uint32_t kind = lane & 1;  // 0 same, 1 cross
    if (forward_sources[kind]) {
      const std::int32_t source = source_of(r.side, sources[kind], kReverbBatchSteps, kReverbBatchSteps);
      if (source < 0) return false;
      plan.source[lane] = static_cast<std::uint8_t>(source);
    }
  }
  for (std::uint32_t batch = 0; batch < 2; ++batch)
    for (const ReverbBatchTouch b : kReverbBatchOrder) {
      const bool lane_read = !b.touch.write && (b.touch.access == kSameRead || b.touch.access == kDiffRead);
      const bool source_read = b.touch.access == kSameSource || b.touch.access == kDiffSource;
      if (lane_read && batch > 0) continue;
      if (source_read && batch > 0 && forward_sources[b.touch.access == kDiffSource ? 1 : 0]) continue;
      for (std::uint32_t j = 0; j < (lane_read ? 1 : kReverbBatchSteps); ++j) {
        const std::uint32_t k = batch * kReverbBatchSteps + j;
        const std::size_t i = slot(b.side, b.touch, k);
        if (b.touch.write)
          batched_last[i] = writer(b.side, b.touch.access, k);
        else
          batched[b.side][b.touch.access][k] = batched_last[i];
      }
    }
  for (std::uint32_t lane = 0; lane < 4; ++lane) {
    const ReverbBatchTouch r = kReverbLanes[lane];
    for (std::uint32_t k = 1; k < kSteps; ++k) batched[r.side][r.touch.access][k] = lane_writer(plan.forward[lane], k - 1);
    if (forward_sources[lane & 1])
      for (std::uint32_t k = kReverbBatchSteps; k < kSteps; ++k)
        batched[r.side][sources[lane & 1]][k] = lane_writer(plan.source[lane], k - kReverbBatchSteps);
  }
  for (std::uint32_t s = 0; s < 2; ++s)
    for (const ReverbTouch t : kReverbFrameOrder)
      if (!t.write)
        for (std::uint32_t k = 0; k < kSteps; ++k)
          if (framed[s][t.access][k] != batched[s][t.access][k]) return false;
  return framed_last == batched_last;
}

// The plan of the unit's registers: batches with as many sources taken
// from the batch before as give the frame order's samples, else none.
ReverbPlan reverb_make_plan(const ReverbUnit& unit, const std::int64_t (&reduced)[2][kReverbAccesses],
                            std::int64_t length) {
  ReverbPlan plan;
  plan.registers = unit.registers;
  plan.length = static_cast<std::size_t>(length);
  // The chain's sums stay inside 32 bits for reflection gains of 0 up.
  if (unit.registers[kReflectionVolume] < 0) return plan;
  for (const auto& sources : {std::array<bool, 2>{true, true}, std::array<bool, 2>{false, true},
                              std::array<bool, 2>{true, false}, std::array<bool, 2>{false, false}}) {
    const bool forward_sources[2] = {sources[0], sources[1]};
    ReverbPlan tried = plan;
    if (reverb_check_plan(tried, reduced, length, forward_sources)) {
      tried.batches = true;
      tried.same_sources = sources[0];
      tried.cross_sources = sources[1];
      for (std::uint32_t lane = 0; lane < 4; ++lane)
        for (std::uint32_t b = 0; b < 4; ++b) {
          tried.forward_bytes[4 * lane + b] = static_cast<std::uint8_t>(4 * tried.forward[lane] + b);
          tried.source_bytes[4 * lane + b] = static_cast<std::uint8_t>(4 * tried.source[lane] + b);
        }
      return tried;
    }
  }
  return plan;
}

#if defined(ORVEK_REVERB_AVX2)
#define ORVEK_REVERB_WIDE [[gnu::always_inline]] inline __attribute__((target("avx2")))

// An access's four steps of each side, left then right, as 32-bit words.
ORVEK_REVERB_WIDE __m256i reverb_load_steps(const std::int16_t* left, const std::int16_t* right) {
  const __m128i l = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(left));
  const __m128i r = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(right));
  return _mm256_cvtepi16_epi32(_mm_unpacklo_epi64(l, r));
}

// The same the other way, for words of the 16-bit range.
ORVEK_REVERB_WIDE void reverb_store_steps(std::int16_t* left, std::int16_t* right, __m256i v) {
  const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(left), words);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(right), _mm_unpackhi_epi64(words, words));
}

// An access's four steps of each side as 16-bit words, and back.
ORVEK_REVERB_WIDE __m128i reverb_load_words(const std::int16_t* left, const std::int16_t* right) {
  return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(left)),
                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(right)));
}

ORVEK_REVERB_WIDE void reverb_store_words(std::int16_t* left, std::int16_t* right, __m128i words) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(left), words);
  _mm_storeh_pd(reinterpret_cast<double*>(right), _mm_castsi128_pd(words));
}

ORVEK_REVERB_WIDE __m256i reverb_clamp_steps(__m256i v) {
  return _mm256_min_epi32(_mm256_max_epi32(v, _mm256_set1_epi32(-32768)), _mm256_set1_epi32(32767));
}

// A 16-bit gain for the products below: g in the low half of each 32-bit
// lane, 0 in the high half.
ORVEK_REVERB_WIDE __m256i reverb_gain_steps(std::int64_t g) {
  return _mm256_set1_epi32(static_cast<std::int32_t>(static_cast<std::uint16_t>(g)));
}

// gain * v lane by lane, for words v of the 16-bit range: one multiply-add
// of 16-bit halves, where v's high half (its sign) meets the gain's 0, in
// place of a 32-bit multiply (two operations on many processors).
ORVEK_REVERB_WIDE __m256i reverb_product_steps(__m256i v, __m256i gain) { return _mm256_madd_epi16(v, gain); }

// (gain * v) >> 15 the same way.
ORVEK_REVERB_WIDE __m256i reverb_scale_steps(__m256i v, __m256i gain) {
  return _mm256_srai_epi32(reverb_product_steps(v, gain), 15);
}

// The reflection gain's product with a sum a of up to 17 bits: for 32767,
// (a << 15) - a, which wraps where the product wraps.
template <bool whole>
ORVEK_REVERB_WIDE __m256i reverb_reflect_steps(__m256i a, __m256i gain) {
  return whole ? _mm256_sub_epi32(_mm256_slli_epi32(a, 15), a) : _mm256_mullo_epi32(a, gain);
}

// How a step keeps the reflection's sample p: p * (32768 - g) for g of
// 32767 (p itself), 0 (p << 15) and the rest (a 16-bit product).
enum class ReverbKeep { whole, shift, product };

template <ReverbKeep keep>
ORVEK_REVERB_WIDE __m128i reverb_keep4(__m128i p, __m128i gain) {
  if constexpr (keep == ReverbKeep::whole) return p;
  if constexpr (keep == ReverbKeep::shift) return _mm_slli_epi32(p, 15);
  return _mm_madd_epi16(p, gain);
}

// `batches` batches from the pointers `at` (each access's address at the
// first step, none wrapping within them), the inputs `in` and outputs `z`
// in frame order from a left frame on. With `echo` the zero gains' products
// are left out; `keep_kind` says how the reflection gain keeps p.
//
// A reflection p + ((g * (a - p)) >> 15) is (p * (32768 - g) + g * a) >> 15,
// the product p * 2^15 taken inside the shift, exactly: for g in 0..32767,
// |a| <= 65536 and a 16-bit p the sum stays inside 32 bits, and the chain
// from one step's p to the next is a product (none for g = 32767, a shift
// for 0), an addition, the shift and the clamp.
template <bool echo, ReverbKeep keep_kind>
__attribute__((target("avx2"))) void reverb_work_batches(std::int16_t* const (&at)[2][kReverbAccesses],
                                                         const ReverbGains& g, const ReverbPlan& plan,
                                                         const std::int32_t* in, std::int16_t* z,
                                                         std::uint32_t batches) {
  constexpr bool whole = keep_kind == ReverbKeep::whole;
  const __m256i wall = reverb_gain_steps(g.wall);
  const __m256i reflection = _mm256_set1_epi32(static_cast<std::int32_t>(g.reflection));
  const __m128i keep = _mm256_castsi256_si128(reverb_gain_steps(32768 - g.reflection));
  const __m128i low = _mm_set1_epi32(-32768), high = _mm_set1_epi32(32767);
  __m256i comb_gain[4];
  for (std::uint32_t c = 0; c < 4; ++c) comb_gain[c] = reverb_gain_steps(g.comb[c]);
  const __m256i apf_gain[2] = {reverb_gain_steps(g.apf[0]), reverb_gain_steps(g.apf[1])};
  const __m256i fraction = _mm256_set1_epi32(0x7FFF);
  const __m128i forward = _mm_loadu_si128(reinterpret_cast<const __m128i*>(plan.forward_bytes.data()));
  // The lanes of two steps (same left, cross left, same right, cross right
  // each) whose terms come from the batch before.
  const __m256i sourced = _mm256_setr_epi32(-plan.same_sources, -plan.cross_sources, -plan.same_sources,
                                            -plan.cross_sources, -plan.same_sources, -plan.cross_sources,
                                            -plan.same_sources, -plan.cross_sources);
  const __m256i source =
      _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(plan.source_bytes.data())));
  // A step's inputs for its lanes: left, left, right, right.
  const __m256i inputs01 = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
  const __m256i inputs23 = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
  const __m256i to_sides = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  const __m256i to_frames = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  const __m128i by_lane = _mm_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
  // The reflections' first reads; a batch's last step hands its samples to
  // the next batch as each step does to the next.
  __m128i p = _mm_setr_epi32(at[0][kSameRead][0], at[0][kDiffRead][0], at[1][kSameRead][0], at[1][kDiffRead][0]);
  __m128i v[4] = {};  // a batch's reflections, step by step
  const bool plan_same = plan.same_sources, plan_cross = plan.cross_sources;
  for (std::uint32_t b = 0; b < batches; ++b) {
    // The sources taken from the batch before, after the first batch.
    const bool same_sources = b > 0 && plan_same, cross_sources = b > 0 && plan_cross;
    const std::int64_t step = std::int64_t{kReverbBatchSteps} * b;
    const auto ptr = [&](std::uint32_t s, std::uint32_t access) { return at[s][access] + step; };
    const auto load = [&](std::uint32_t access) __attribute__((target("avx2"))) {
      return reverb_load_steps(ptr(0, access), ptr(1, access));
    };
    const __m256i x = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 2 * step)), to_sides);
    const __m256i same = same_sources ? _mm256_setzero_si256()
                                      : reverb_reflect_steps<whole>(
                                            _mm256_add_epi32(reverb_scale_steps(load(kSameSource), wall), x), reflection);
    const __m256i cross = cross_sources ? _mm256_setzero_si256()
                                        : reverb_reflect_steps<whole>(
                                              _mm256_add_epi32(reverb_scale_steps(load(kDiffSource), wall), x), reflection);
    // Step by step: same left, cross left, same right, cross right.
    const __m256i s01 = _mm256_permute4x64_epi64(_mm256_unpacklo_epi32(same, cross), _MM_SHUFFLE(3, 1, 2, 0));
    const __m256i s23 = _mm256_permute4x64_epi64(_mm256_unpackhi_epi32(same, cross), _MM_SHUFFLE(3, 1, 2, 0));
    __m256i t01 = s01, t23 = s23;
    if (same_sources || cross_sources) {
      // Two steps at a time from the batch before's reflections, which are
      // ready long before this batch's chain needs them: each lane takes
      // its side's input.
      const __m256i frames = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 2 * step));
      const auto forwarded = [&](__m128i first, __m128i second, __m256i pick) __attribute__((target("avx2"))) {
        const __m256i q = _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1), source);
        const __m256i a =
            _mm256_add_epi32(reverb_scale_steps(q, wall), _mm256_permutevar8x32_epi32(frames, pick));
        return reverb_reflect_steps<whole>(a, reflection);
      };
      t01 = _mm256_blendv_epi8(t01, forwarded(v[0], v[1], inputs01), sourced);
      t23 = _mm256_blendv_epi8(t23, forwarded(v[2], v[3], inputs23), sourced);
    }
    const __m128i terms[4] = {_mm256_castsi256_si128(t01), _mm256_extracti128_si256(t01, 1),
                              _mm256_castsi256_si128(t23), _mm256_extracti128_si256(t23, 1)};
    for (std::uint32_t k = 0; k < kReverbBatchSteps; ++k) {
      const __m128i kept = reverb_keep4<keep_kind>(p, keep);
      v[k] = _mm_min_epi32(_mm_max_epi32(_mm_srai_epi32(_mm_add_epi32(kept, terms[k]), 15), low), high);
      p = _mm_shuffle_epi8(v[k], forward);
    }
    // Back to each access's steps: same left, cross left; same right, cross right.
    const __m128i v01 = _mm_shuffle_epi8(_mm_packs_epi32(v[0], v[1]), by_lane);
    const __m128i v23 = _mm_shuffle_epi8(_mm_packs_epi32(v[2], v[3]), by_lane);
    const __m128i left = _mm_unpacklo_epi32(v01, v23), right = _mm_unpackhi_epi32(v01, v23);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(ptr(0, kSameRead) + 1), left);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(ptr(0, kDiffRead) + 1), _mm_unpackhi_epi64(left, left));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(ptr(1, kSameRead) + 1), right);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(ptr(1, kDiffRead) + 1), _mm_unpackhi_epi64(right, right));
    if constexpr (echo) {
      // The echo's all-pass stages only move samples on: the comb's first
      // tap, scaled, goes to the first stage, the first stage's sample to
      // the second, the second's sample out. They stay 16-bit words, the
      // comb's clamp being the saturating pack.
      const __m256i scaled = reverb_scale_steps(load(kCombTap1), comb_gain[0]);
      const __m128i comb = _mm_packs_epi32(_mm256_castsi256_si128(scaled), _mm256_extracti128_si256(scaled, 1));
      const __m128i t1 = reverb_load_words(ptr(0, kApf1Read), ptr(1, kApf1Read));
      reverb_store_words(ptr(0, kApf1Write), ptr(1, kApf1Write), comb);
      const __m128i t2 = reverb_load_words(ptr(0, kApf2Read), ptr(1, kApf2Read));
      reverb_store_words(ptr(0, kApf2Write), ptr(1, kApf2Write), t1);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(z + 2 * step), _mm_unpacklo_epi16(t2, _mm_unpackhi_epi64(t2, t2)));
    } else {
      // The four products' sum can pass 32 bits; its shift is the sum of
      // their shifts and of the shifted sum of their low 15 bits.
      __m256i shifted = _mm256_setzero_si256(), parts = _mm256_setzero_si256();
      for (std::uint32_t c = 0; c < 4; ++c) {
        const __m256i product = reverb_product_steps(load(kCombTap1 + c), comb_gain[c]);
        shifted = _mm256_add_epi32(shifted, _mm256_srai_epi32(product, 15));
        parts = _mm256_add_epi32(parts, _mm256_and_si256(product, fraction));
      }
      const __m256i comb = reverb_clamp_steps(_mm256_add_epi32(shifted, _mm256_srai_epi32(parts, 15)));
      const __m256i t1 = load(kApf1Read);
      const __m256i w1 = reverb_clamp_steps(_mm256_sub_epi32(comb, reverb_scale_steps(t1, apf_gain[0])));
      const __m256i y = reverb_clamp_steps(_mm256_add_epi32(t1, reverb_scale_steps(w1, apf_gain[0])));
      reverb_store_steps(ptr(0, kApf1Write), ptr(1, kApf1Write), w1);
      const __m256i t2 = load(kApf2Read);
      const __m256i w2 = reverb_clamp_steps(_mm256_sub_epi32(y, reverb_scale_steps(t2, apf_gain[1])));
      const __m256i out = reverb_clamp_steps(_mm256_add_epi32(t2, reverb_scale_steps(w2, apf_gain[1])));
      reverb_store_steps(ptr(0, kApf2Write), ptr(1, kApf2Write), w2);
      const __m256i frames = _mm256_permutevar8x32_epi32(out, to_frames);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(z + 2 * step),
                       _mm_packs_epi32(_mm256_castsi256_si128(frames), _mm256_extracti128_si256(frames, 1)));
    }
  }
}

#undef ORVEK_REVERB_WIDE
#endif

// Base, side and ring position after `frames` frames, processed or not.
void reverb_advance(std::uint64_t& base, std::uint32_t& phase, std::uint32_t& ring_pos, std::uint64_t length,
                    std::uint32_t frames) {
  // The base stays below the length: a division only where a block's
  // steps take it past the end.
  base += (phase + frames) / 2;
  if (base >= length) base %= length;
  phase = (phase + frames) & 1;
  ring_pos = (ring_pos + frames) & (kReverbRing - 1);
}

// A run of frames reads the unit's registers once: every address offset
// and gain as a 64-bit word, the work area as a pointer, and the moving
// counters (base, side, ring position, nonzero count) as locals, stored
// back when the run ends. Stores into the 16-bit work area would otherwise
// make the compiler read the 16-bit registers again after each one.
struct ReverbRun {
  std::int16_t* work = nullptr;
  std::int64_t length = 0;
  // Filled whole by the constructor (zeroing them first costs a tenth of a
  // short block's own work).
  std::int64_t offset[2][kReverbAccesses];   // from the base, as the registers give them
  std::int64_t reduced[2][kReverbAccesses];  // the same, modulo the length
  ReverbGains gains;
  const ReverbPlan* plan = nullptr;
  std::int64_t nonzero = 0;
  std::uint64_t base = 0;
  std::uint32_t phase = 0;
  std::uint32_t ring_pos = 0;

  explicit ReverbRun(ReverbUnit& unit) {
    const auto reg = [&](std::uint32_t r) {
      return static_cast<std::int64_t>(static_cast<std::uint16_t>(unit.registers[r])) * 4;
    };
    work = unit.work.data();
    length = static_cast<std::int64_t>(unit.work.size());
    const bool planned = unit.plan.length == static_cast<std::size_t>(length) && unit.plan.registers == unit.registers;
    for (std::uint32_t s = 0; s < 2; ++s) {
      gains.input[s] = unit.registers[kInputVolume + s];
      if (planned) {
        // The plan keeps the offsets of the registers it was made for.
        std::copy(unit.plan.offset[s].begin(), unit.plan.offset[s].end(), offset[s]);
        std::copy(unit.plan.reduced[s].begin(), unit.plan.reduced[s].end(), reduced[s]);
        continue;
      }
      std::int64_t* o = offset[s];
      o[kSameRead] = reg(kSameDst + s) - 1;
      o[kSameSource] = reg(kSameSrc + s);
      o[kDiffRead] = reg(kDiffDst + s) - 1;
      o[kDiffSource] = reg(kDiffSrc + (1 - s));
      o[kCombTap1] = reg(kComb1 + s);
      o[kCombTap2] = reg(kComb2 + s);
      o[kCombTap3] = reg(kComb3 + s);
      o[kCombTap4] = reg(kComb4 + s);
      o[kApf1Read] = reg(kApf1 + s) - reg(kApf1Offset);
      o[kApf1Write] = reg(kApf1 + s);
      o[kApf2Read] = reg(kApf2 + s) - reg(kApf2Offset);
      o[kApf2Write] = reg(kApf2 + s);
      for (std::uint32_t a = 0; a < kReverbAccesses; ++a) {
        // A division only for the offsets that reach past the area.
        reduced[s][a] = o[a] >= 0 && o[a] < length ? o[a] : o[a] % length;
        if (reduced[s][a] < 0) reduced[s][a] += length;
      }
    }
    gains.reflection = unit.registers[kReflectionVolume];
    gains.wall = unit.registers[kWallVolume];
    for (std::uint32_t c = 0; c < 4; ++c) gains.comb[c] = unit.registers[kComb1Volume + c];
    gains.apf[0] = unit.registers[kApf1Volume];
    gains.apf[1] = unit.registers[kApf2Volume];
    gains.depth = unit.depth;
    if (!planned) {
      unit.plan = reverb_make_plan(unit, reduced, length);
      for (std::uint32_t s = 0; s < 2; ++s) {
        std::copy(offset[s], offset[s] + kReverbAccesses, unit.plan.offset[s].begin());
        std::copy(reduced[s], reduced[s] + kReverbAccesses, unit.plan.reduced[s].begin());
      }
    }
    plan = &unit.plan;
    nonzero = unit.nonzero;
    base = unit.base;
    phase = unit.phase;
    ring_pos = unit.ring_pos;
  }

  void store_back(ReverbUnit& unit) const {
    unit.nonzero = nonzero;
    unit.base = base;
    unit.phase = phase;
    unit.ring_pos = ring_pos;
  }

  // The work area at any address, taken modulo its length.
  [[gnu::always_inline]] std::int16_t& at(std::int64_t address) const {
    // Addresses lie a little below 0 or past the end at most, but for the
    // smallest areas: a division only for those.
    std::int64_t i = address;
    if (i >= length) i -= length;
    if (i < 0) i += length;
    if (i < 0 || i >= length) {
      i = address % length;
      if (i < 0) i += length;
    }
    return work[i];
  }

  [[gnu::always_inline]] void store(std::int16_t& slot, std::int16_t value) {
    nonzero += (value != 0) - (slot != 0);
    slot = value;
  }

  [[gnu::always_inline]] void store_ring(ReverbRing& ring, std::uint32_t i, std::int16_t value) {
    nonzero += (value != 0) - (ring[i] != 0);
    ring.set(i, value);
  }

  void advance(std::uint32_t frames) { reverb_advance(base, phase, ring_pos, static_cast<std::uint64_t>(length), frames); }

  // Base and side alone (a block moves the ring position itself).
  void advance_work(std::uint32_t frames) {
    std::uint32_t ring = 0;
    reverb_advance(base, phase, ring, static_cast<std::uint64_t>(length), frames);
  }

  // One frame's move, without a division.
  [[gnu::always_inline]] void advance_one() {
    if (phase && ++base == static_cast<std::uint64_t>(length)) base = 0;
    phase ^= 1;
    ring_pos = (ring_pos + 1) & 63;
  }

  // Accesses addressed from the base through `at`, each write counted.
  struct WrappedArea {
    ReverbRun& run;
    template <std::uint32_t S>
    [[gnu::always_inline]] std::int16_t read(std::uint32_t access, std::int64_t plus) const {
      return run.at(static_cast<std::int64_t>(run.base) + run.offset[S][access] + plus);
    }
    template <std::uint32_t S>
    [[gnu::always_inline]] void write(std::uint32_t access, std::int64_t plus, std::int16_t value) const {
      run.store(run.at(static_cast<std::int64_t>(run.base) + run.offset[S][access] + plus), value);
    }
  };

  // Accesses through one pointer each, `step` base steps on, over a stretch
  // where none of them wraps; writes are counted by the caller.
  struct StraightArea {
    std::int16_t* at[2][kReverbAccesses];
    std::int64_t step = 0;
    template <std::uint32_t S>
    [[gnu::always_inline]] std::int16_t read(std::uint32_t access, std::int64_t plus) const {
      return at[S][access][step + plus];
    }
    template <std::uint32_t S>
    [[gnu::always_inline]] void write(std::uint32_t access, std::int64_t plus, std::int16_t value) const {
      at[S][access][step + plus] = value;
    }
  };

  // One output frame of a unit that has something to do (the filter, the
  // reflections and the all-pass steps inlined whatever the compiler's size
  // estimate: as calls they cost a tenth of the unit's time); then the move.
  [[gnu::always_inline]] std::pair<std::int32_t, std::int32_t> frame(ReverbUnit& unit, std::int32_t left_in,
                                                                     std::int32_t right_in) {
    const std::uint32_t s = phase;
    const std::uint32_t rp = ring_pos;
    store_ring(unit.in_left, rp, static_cast<std::int16_t>(left_in));
    store_ring(unit.in_right, rp, static_cast<std::int16_t>(right_in));
    const ReverbRing& in_ring = s == 0 ? unit.in_left : unit.in_right;
    const std::int64_t x = reverb_clamp16(reverb_filter(in_ring, rp, kReverbTapsIn) >> 15);
    const std::int64_t in = (gains.input[s] * x) >> 15;
    WrappedArea area{*this};
    const std::int16_t z = s == 0 ? reverb_work_frame<0>(gains, area, in) : reverb_work_frame<1>(gains, area, in);
    ReverbRing& out_s = s == 0 ? unit.out_left : unit.out_right;
    ReverbRing& out_o = s == 0 ? unit.out_right : unit.out_left;
    store_ring(out_s, rp, z);
    store_ring(out_o, rp, 0);
    // The side just written is read through the filter, the other at its centre.
    const std::int32_t filtered = reverb_clamp16(reverb_filter(out_s, rp, kReverbTapsOut) >> 14);
    const std::int32_t centre = out_o[rp + 45];
    const auto l = static_cast<std::int32_t>((gains.depth * (s == 0 ? filtered : centre)) >> 15);
    const auto r = static_cast<std::int32_t>((gains.depth * (s == 0 ? centre : filtered)) >> 15);
    advance_one();
    return {l, r};
  }

  // The nonzero samples of the work area inside `spans` (merged in place).
  struct Span {
    std::int64_t begin, end;
  };
  std::int64_t count_spans(Span* spans, std::uint32_t& count, bool merge) const {
    if (merge) {
      // Eight at most: sorted by insertion.
      for (std::uint32_t i = 1; i < count; ++i)
        for (std::uint32_t j = i; j > 0 && spans[j].begin < spans[j - 1].begin; --j) std::swap(spans[j], spans[j - 1]);
      std::uint32_t kept = 0;
      for (std::uint32_t i = 0; i < count; ++i) {
        if (kept > 0 && spans[i].begin <= spans[kept - 1].end)
          spans[kept - 1].end = std::max(spans[kept - 1].end, spans[i].end);
        else
          spans[kept++] = spans[i];
      }
      count = kept;
    }
    ReverbSamples runs[8];
    for (std::uint32_t i = 0; i < count; ++i) runs[i] = {work + spans[i].begin, spans[i].end - spans[i].begin};
    return reverb_count_nonzero_runs(runs, count);
  }

  // The work-area steps of `frames` frames from `in` to `z`: stretches
  // where no access wraps go through one pointer each, with the nonzero
  // count taken over the samples they write before and after; a frame at
  // the wrap of an access goes through `at`.
  template <bool echo>
  void work_frames(const std::int32_t* in, std::int16_t* z, std::uint32_t frames) {
    std::uint32_t f = 0;
    while (f < frames) {
      StraightArea area;
      std::int64_t room = length;
      for (std::uint32_t s = 0; s < 2; ++s)
        for (std::uint32_t a = 0; a < kReverbAccesses; ++a) {
          std::int64_t address = static_cast<std::int64_t>(base) + reduced[s][a];
          if (address >= length) address -= length;
          area.at[s][a] = work + address;
          room = std::min(room, length - address - kReverbAccessExtent[a] + 1);
        }
      if (room <= 0) {
        WrappedArea wrapped{*this};
        const std::int64_t x = in[f];
        z[f] = phase == 0 ? reverb_work_frame<0>(gains, wrapped, x) : reverb_work_frame<1>(gains, wrapped, x);
        advance_work(1);
        ++f;
        continue;
      }
      const auto n = static_cast<std::uint32_t>(std::min<std::int64_t>(frames - f, 2 * room - phase));
      const std::int64_t steps = (phase + n + 1) / 2;
      Span spans[8];
      std::uint32_t count = 0;
      for (std::uint32_t s = 0; s < 2; ++s)
        for (const std::uint32_t a : {kSameRead, kDiffRead, kApf1Write, kApf2Write}) {
          const std::int64_t begin = area.at[s][a] - work + (a == kSameRead || a == kDiffRead);
          spans[count++] = {begin, begin + steps};
        }
      const std::int64_t before = count_spans(spans, count, true);
      std::uint32_t k = 0;
      if (phase == 1) {
        z[f] = reverb_work_frame<1, echo>(gains, area, in[f]);
        ++area.step;
        ++k;
      }
#if defined(ORVEK_REVERB_AVX2)
      if (plan->batches && n - k >= 2 * kReverbBatchSteps && reverb_has_avx2()) {
        const std::uint32_t batches = (n - k) / (2 * kReverbBatchSteps);
        std::int16_t* at[2][kReverbAccesses];
        for (std::uint32_t s = 0; s < 2; ++s)
          for (std::uint32_t a = 0; a < kReverbAccesses; ++a) at[s][a] = area.at[s][a] + area.step;
        const auto run = gains.reflection == 32767 ? &reverb_work_batches<echo, ReverbKeep::whole>
                         : gains.reflection == 0   ? &reverb_work_batches<echo, ReverbKeep::shift>
                                                   : &reverb_work_batches<echo, ReverbKeep::product>;
        run(at, gains, *plan, in + f + k, z + f + k, batches);
        area.step += std::int64_t{kReverbBatchSteps} * batches;
        k += 2 * kReverbBatchSteps * batches;
      }
#endif
      for (; k + 2 <= n; k += 2, ++area.step) {
        z[f + k] = reverb_work_frame<0, echo>(gains, area, in[f + k]);
        z[f + k + 1] = reverb_work_frame<1, echo>(gains, area, in[f + k + 1]);
      }
      if (k < n) z[f + k] = reverb_work_frame<0, echo>(gains, area, in[f + k]);
      nonzero += count_spans(spans, count, false) - before;
      advance_work(n);
      f += n;
    }
  }

  void chunk(ReverbUnit& unit, float* left, float* right, std::uint32_t frames);
};

// Sixteen-bit samples of a run of frames, each preceded by the ring's 38
// samples before the run, padded to a whole number of eight-frame groups.
struct ReverbLine {
  alignas(16) std::int16_t s[kReverbHistory + kReverbChunk + 16];
};

// A block's worth of zeros.
alignas(16) constexpr std::int16_t kReverbSilence[kReverbChunk + 8]{};

// Writes `frames` values from the ring's position r0 on, both copies: the
// last 64 of them where there are more.
void reverb_ring_write(ReverbRing& ring, std::uint32_t r0, const std::int16_t* values, std::uint32_t frames) {
  if (frames >= kReverbRing) {
    // A whole ring from position e on: laid twice in a row from e, the
    // 64 from the 64th sample are the ring from position 0, copied into
    // both halves. Every copy has a fixed length, with no call.
    const std::uint32_t e = (r0 + frames) & (kReverbRing - 1);
    std::int16_t laid[3 * kReverbRing];
    std::memcpy(laid + e, values + frames - kReverbRing, sizeof(std::int16_t) * kReverbRing);
    std::memcpy(laid + e + kReverbRing, values + frames - kReverbRing, sizeof(std::int16_t) * kReverbRing);
    std::memcpy(ring.samples.data(), laid + kReverbRing, sizeof(std::int16_t) * kReverbRing);
    std::memcpy(ring.samples.data() + kReverbRing, laid + kReverbRing, sizeof(std::int16_t) * kReverbRing);
    return;
  }
  const std::uint32_t pos = r0 & (kReverbRing - 1);
  const std::uint32_t head = std::min(frames, kReverbRing - pos);
  std::copy(values, values + head, ring.samples.begin() + pos);
  std::copy(values + head, values + frames, ring.samples.begin());
  std::copy(ring.samples.begin(), ring.samples.begin() + kReverbRing, ring.samples.begin() + kReverbRing);
}

// A block's frames in three passes: the input filter of every frame, which
// reads only the input rings; the work-area steps, the only part where one
// frame waits on another; and the output filter, which reads only the
// output rings. Each pass makes the frame by frame path's reads and writes
// in its order, so the samples are the same.
void ReverbRun::chunk(ReverbUnit& unit, float* left, float* right, std::uint32_t frames) {
  const std::uint32_t s0 = phase, r0 = ring_pos;
  const std::uint32_t padded = (frames + 7) & ~7u;
  const std::int64_t rings_before = reverb_count_rings(unit);
  alignas(16) std::int16_t in_l[kReverbChunk + 8], in_r[kReverbChunk + 8];
  alignas(16) std::int32_t in[kReverbChunk + 8];
  // `own` holds at each position the side processed in its frame, `other`
  // the other side; `out` the frames' samples, after the output rings'
  // history.
  ReverbLine own, other, out;
  std::int16_t* const z = out.s + kReverbHistory;
  const std::uint32_t history = (r0 + kReverbRing - kReverbHistory) & (kReverbRing - 1);
  reverb_sort_sides(unit.in_left.begin() + history, unit.in_right.begin() + history, own.s, other.s, kReverbHistory + 2,
                    s0);
  reverb_take_inputs(left, right, in_l, in_r, own.s + kReverbHistory, other.s + kReverbHistory, frames, padded, s0);
  reverb_input_filter(own.s, other.s, in, padded, static_cast<std::int16_t>(gains.input[s0]),
                      static_cast<std::int16_t>(gains.input[s0 ^ 1]));

  // The output rings' history, before the steps write the frames' samples
  // after it: the side processed holds the frame's sample, the other 0.
  reverb_sort_sides(unit.out_left.begin() + history, unit.out_right.begin() + history, out.s, other.s,
                    kReverbHistory + 2, s0);
  if (gains.comb[1] == 0 && gains.comb[2] == 0 && gains.comb[3] == 0 && gains.apf[0] == 0 && gains.apf[1] == 0)
    work_frames<true>(in, z, frames);
  else
    work_frames<false>(in, z, frames);

  std::fill(z + frames, z + padded, 0);
  reverb_output_filter(out.s, left, right, frames, padded, static_cast<std::int16_t>(gains.depth), s0);

  // The output rings keep the last 64 frames: only the groups of eight
  // that hold them are sorted into their sides.
  alignas(16) std::int16_t out_l[kReverbChunk + 8], out_r[kReverbChunk + 8];
  const std::uint32_t kept = frames > kReverbRing ? (frames - kReverbRing) & ~7u : 0;
  reverb_sort_sides(z + kept, kReverbSilence, out_l + kept, out_r + kept, padded - kept, s0);
  reverb_ring_write(unit.in_left, r0, in_l, frames);
  reverb_ring_write(unit.in_right, r0, in_r, frames);
  reverb_ring_write(unit.out_left, r0, out_l, frames);
  reverb_ring_write(unit.out_right, r0, out_r, frames);
  nonzero += reverb_count_rings(unit) - rings_before;
  ring_pos = (r0 + frames) & 63;
}

}  // namespace

void spu_reverb_set_mode(ReverbUnit& unit, std::uint32_t mode, std::int16_t depth, bool clear) {
  if (mode >= kReverbModes) throw std::runtime_error("SPU reverb mode outside libsd table");
  std::copy(std::begin(kReverbPresets[mode]), std::end(kReverbPresets[mode]), unit.registers.begin());
  const std::size_t length = 4 * std::size_t{kReverbWorkUnits[mode]};
  if (clear)
    unit.work.assign(length, 0);
  else
    unit.work.resize(length, 0);
  unit.nonzero = reverb_count_all(unit);
  if (unit.base >= length) unit.base = 0;
  unit.mode = mode;
  unit.depth = depth;
}

std::int32_t spu_reverb_upsample(const ReverbUnit& unit, const ReverbRing& ring, bool filtered) {
  if (!filtered) return ring[unit.ring_pos + 45];
  return reverb_clamp16(reverb_filter(ring, unit.ring_pos, kReverbTapsOut) >> 14);
}

std::pair<std::int32_t, std::int32_t> spu_reverb_process(ReverbUnit& unit, std::int32_t left_in, std::int32_t right_in) {
  ReverbRun run(unit);
  std::pair<std::int32_t, std::int32_t> out{0, 0};
  if (run.nonzero != 0 || (left_in & 0xFFFF) != 0 || (right_in & 0xFFFF) != 0)
    out = run.frame(unit, left_in, right_in);
  else
    run.advance_one();
  run.store_back(unit);
  return out;
}

void spu_reverb_process_block(ReverbUnit& unit, float* left, float* right, std::uint32_t frames) {
  // A silent unit with silent inputs only moves on: runs of frames whose
  // inputs truncate to 0 are skipped whole. (Working through such frames
  // would write zeros over zeros and give zeros.)
  std::uint32_t f = 0;
  if (unit.nonzero == 0) {
    f = reverb_quiet_frames(left, right, 0, frames);
    if (f == frames) {
      reverb_advance(unit.base, unit.phase, unit.ring_pos, static_cast<std::uint64_t>(unit.work.size()), frames);
      return;
    }
  }
  ReverbRun run(unit);
  run.advance(f);
  while (f < frames) {
    if (run.nonzero == 0) {
      const std::uint32_t quiet = reverb_quiet_frames(left, right, f, frames);
      run.advance(quiet - f);
      f = quiet;
      if (f == frames) break;
    }
    const std::uint32_t n = std::min(frames - f, kReverbChunk);
    run.chunk(unit, left + f, right + f, n);
    f += n;
  }
  run.store_back(unit);
}

}  // namespace orvek
