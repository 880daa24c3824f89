#include "sound/spu_reverb.h"

#include <algorithm>
#include <stdexcept>

#include "sound/spu_reverb_lines.h"

#if defined(__SSE2__)
#include <emmintrin.h>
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
  std::int64_t n = 0;
  for (const auto* ring : {&unit.in_left, &unit.in_right, &unit.out_left, &unit.out_right})
    n += reverb_count_nonzero(ring->begin(), kReverbRing);
  return n;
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

// Base, side and ring position after `frames` frames, processed or not.
void reverb_advance(std::uint64_t& base, std::uint32_t& phase, std::uint32_t& ring_pos, std::uint64_t length,
                    std::uint32_t frames) {
  base = (base + (phase + frames) / 2) % length;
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
  std::int64_t offset[2][kReverbAccesses]{};   // from the base, as the registers give them
  std::int64_t reduced[2][kReverbAccesses]{};  // the same, modulo the length
  ReverbGains gains;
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
    for (std::uint32_t s = 0; s < 2; ++s) {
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
      gains.input[s] = unit.registers[kInputVolume + s];
    }
    gains.reflection = unit.registers[kReflectionVolume];
    gains.wall = unit.registers[kWallVolume];
    for (std::uint32_t c = 0; c < 4; ++c) gains.comb[c] = unit.registers[kComb1Volume + c];
    gains.apf[0] = unit.registers[kApf1Volume];
    gains.apf[1] = unit.registers[kApf2Volume];
    gains.depth = unit.depth;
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
      std::sort(spans, spans + count, [](const Span& a, const Span& b) { return a.begin < b.begin; });
      std::uint32_t kept = 0;
      for (std::uint32_t i = 0; i < count; ++i) {
        if (kept > 0 && spans[i].begin <= spans[kept - 1].end)
          spans[kept - 1].end = std::max(spans[kept - 1].end, spans[i].end);
        else
          spans[kept++] = spans[i];
      }
      count = kept;
    }
    std::int64_t n = 0;
    for (std::uint32_t i = 0; i < count; ++i) n += reverb_count_nonzero(work + spans[i].begin, spans[i].end - spans[i].begin);
    return n;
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

// Writes the last `frames` values (a ring's length at most) at the ring's
// positions from r0 on, both copies.
void reverb_ring_write(ReverbRing& ring, std::uint32_t r0, const std::int16_t* values, std::uint32_t frames) {
  const std::uint32_t first = frames > kReverbRing ? frames - kReverbRing : 0;
  const std::uint32_t pos = (r0 + first) & (kReverbRing - 1);
  const std::uint32_t head = std::min(frames - first, kReverbRing - pos);
  std::copy(values + first, values + first + head, ring.samples.begin() + pos);
  std::copy(values + first + head, values + frames, ring.samples.begin());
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
  alignas(16) std::int16_t z[kReverbChunk + 8];
  // `own` holds at each position the side processed in its frame, `other` the other side.
  ReverbLine own, other;
  const std::uint32_t history = (r0 + kReverbRing - kReverbHistory) & (kReverbRing - 1);
  reverb_sort_sides(unit.in_left.begin() + history, unit.in_right.begin() + history, own.s, other.s, kReverbHistory + 2,
                    s0);
  std::uint32_t i = 0;
#if defined(__SSE2__)
  const __m128 low = _mm_set1_ps(-32768.0f), high = _mm_set1_ps(32767.0f);
  const auto words = [&](const float* p) {
    return _mm_packs_epi32(_mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_loadu_ps(p), low), high)),
                           _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_loadu_ps(p + 4), low), high)));
  };
  for (; i + 8 <= frames; i += 8) {
    _mm_store_si128(reinterpret_cast<__m128i*>(in_l + i), words(left + i));
    _mm_store_si128(reinterpret_cast<__m128i*>(in_r + i), words(right + i));
  }
#endif
  for (; i < frames; ++i) {
    in_l[i] = static_cast<std::int16_t>(static_cast<std::int32_t>(std::clamp(left[i], -32768.0f, 32767.0f)));
    in_r[i] = static_cast<std::int16_t>(static_cast<std::int32_t>(std::clamp(right[i], -32768.0f, 32767.0f)));
  }
  std::fill(in_l + frames, in_l + padded, 0);
  std::fill(in_r + frames, in_r + padded, 0);
  reverb_sort_sides(in_l, in_r, own.s + kReverbHistory, other.s + kReverbHistory, padded, s0);
  reverb_input_filter(own.s, other.s, in, padded, static_cast<std::int16_t>(gains.input[s0]),
                      static_cast<std::int16_t>(gains.input[s0 ^ 1]));

  if (gains.comb[1] == 0 && gains.comb[2] == 0 && gains.comb[3] == 0 && gains.apf[0] == 0 && gains.apf[1] == 0)
    work_frames<true>(in, z, frames);
  else
    work_frames<false>(in, z, frames);

  // The output rings: the side processed holds the frame's sample, the other 0.
  reverb_sort_sides(unit.out_left.begin() + history, unit.out_right.begin() + history, own.s, other.s,
                    kReverbHistory + 2, s0);
  std::fill(z + frames, z + padded, 0);
  std::copy(z, z + padded, own.s + kReverbHistory);
  reverb_output_filter(own.s, left, right, frames, padded, static_cast<std::int16_t>(gains.depth), s0);

  alignas(16) std::int16_t out_l[kReverbChunk + 8], out_r[kReverbChunk + 8];
  reverb_sort_sides(z, kReverbSilence, out_l, out_r, padded, s0);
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
