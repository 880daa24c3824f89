#include "sound/spu_reverb.h"

#include <algorithm>
#include <stdexcept>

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

// The even taps H[0], H[2] .. H[38] of the half-band filter (the odd ones
// are 0 but the centre, 16384).
constexpr std::int32_t kReverbHalfBand[20] = {-1,    2,    -10,  35,   -103, 266, -616, 1332, -2960, 10246,
                                              10246, -2960, 1332, -616, 266,  -103, 35,  -10,  2,     -1};

std::int16_t reverb_clamp16(std::int64_t v) { return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767)); }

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

std::uint32_t reverb_count_nonzero(const ReverbUnit& unit) {
  std::uint32_t n = 0;
  for (const std::int16_t s : unit.work) n += s != 0;
  for (const auto* ring : {&unit.in_left, &unit.in_right, &unit.out_left, &unit.out_right})
    for (const std::int16_t s : *ring) n += s != 0;
  return n;
}

// A run of frames reads the unit's registers once: every address offset
// and volume as a 64-bit word, the work area as a pointer, and the moving
// counters (base, side, ring position, nonzero count) as locals, stored
// back when the run ends. Stores into the 16-bit work area would otherwise
// make the compiler read the 16-bit registers again after each one.
struct ReverbRun {
  std::int16_t* work = nullptr;
  std::int64_t length = 0;
  std::int64_t input_volume[2]{};
  std::int64_t same_dst[2]{}, same_src[2]{}, diff_dst[2]{}, diff_src[2]{};  // diff_src[s]: the other side's
  std::int64_t comb[4][2]{};
  std::int64_t apf[2][2]{};
  std::int64_t apf_offset[2]{};
  std::int64_t reflection_volume = 0, wall_volume = 0, comb_volume[4]{}, apf_volume[2]{};
  std::int64_t depth = 0;
  std::int64_t nonzero = 0;
  std::uint64_t base = 0;
  std::uint32_t phase = 0;
  std::uint32_t ring_pos = 0;

  explicit ReverbRun(ReverbUnit& unit) {
    const auto offset = [&](std::uint32_t reg) {
      return static_cast<std::int64_t>(static_cast<std::uint16_t>(unit.registers[reg])) * 4;
    };
    work = unit.work.data();
    length = static_cast<std::int64_t>(unit.work.size());
    for (std::uint32_t s = 0; s < 2; ++s) {
      input_volume[s] = unit.registers[kInputVolume + s];
      same_dst[s] = offset(kSameDst + s);
      same_src[s] = offset(kSameSrc + s);
      diff_dst[s] = offset(kDiffDst + s);
      diff_src[s] = offset(kDiffSrc + (1 - s));
      comb[0][s] = offset(kComb1 + s);
      comb[1][s] = offset(kComb2 + s);
      comb[2][s] = offset(kComb3 + s);
      comb[3][s] = offset(kComb4 + s);
      apf[0][s] = offset(kApf1 + s);
      apf[1][s] = offset(kApf2 + s);
    }
    apf_offset[0] = offset(kApf1Offset);
    apf_offset[1] = offset(kApf2Offset);
    reflection_volume = unit.registers[kReflectionVolume];
    wall_volume = unit.registers[kWallVolume];
    for (std::uint32_t c = 0; c < 4; ++c) comb_volume[c] = unit.registers[kComb1Volume + c];
    apf_volume[0] = unit.registers[kApf1Volume];
    apf_volume[1] = unit.registers[kApf2Volume];
    depth = unit.depth;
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

  // Base, side and ring position move on whether or not the frame was processed.
  void advance(std::uint32_t frames) {
    const std::uint64_t steps = phase ? (frames + 1) / 2 : frames / 2;
    base = (base + steps) % static_cast<std::uint64_t>(length);
    phase ^= frames & 1;
    ring_pos = (ring_pos + frames) & 63;
  }

  // One frame's move, without a division.
  [[gnu::always_inline]] void advance_one() {
    if (phase && ++base == static_cast<std::uint64_t>(length)) base = 0;
    phase ^= 1;
    ring_pos = (ring_pos + 1) & 63;
  }

  // One reflection: the destination moves toward the wall-scaled source plus
  // the input.
  [[gnu::always_inline]] void reflect(std::int64_t dst, std::int64_t src, std::int64_t in) {
    const std::int64_t p = at(dst - 1);
    const std::int64_t q = at(src);
    const std::int64_t v = p + ((reflection_volume * (((wall_volume * q) >> 15) + in - p)) >> 15);
    store(at(dst), reverb_clamp16(v));
  }

  [[gnu::always_inline]] std::int64_t all_pass(std::int64_t address, std::uint32_t n, std::int64_t x) {
    const std::int64_t t = at(address - apf_offset[n]);
    const std::int16_t out = reverb_clamp16(x - ((apf_volume[n] * t) >> 15));
    store(at(address), out);
    return reverb_clamp16(t + ((out * apf_volume[n]) >> 15));
  }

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
    const std::int64_t in = (input_volume[s] * x) >> 15;
    const auto b = static_cast<std::int64_t>(base);
    reflect(b + same_dst[s], b + same_src[s], in);
    reflect(b + diff_dst[s], b + diff_src[s], in);
    const std::int64_t comb_sum = reverb_clamp16((comb_volume[0] * at(b + comb[0][s]) + comb_volume[1] * at(b + comb[1][s]) +
                                                  comb_volume[2] * at(b + comb[2][s]) + comb_volume[3] * at(b + comb[3][s])) >>
                                                 15);
    const std::int64_t y = all_pass(b + apf[0][s], 0, comb_sum);
    const std::int64_t z = all_pass(b + apf[1][s], 1, y);
    ReverbRing& out_s = s == 0 ? unit.out_left : unit.out_right;
    ReverbRing& out_o = s == 0 ? unit.out_right : unit.out_left;
    store_ring(out_s, rp, static_cast<std::int16_t>(z));
    store_ring(out_o, rp, 0);
    // The side just written is read through the filter, the other at its centre.
    const std::int32_t filtered = reverb_clamp16(reverb_filter(out_s, rp, kReverbTapsOut) >> 14);
    const std::int32_t centre = out_o[rp + 45];
    const auto l = static_cast<std::int32_t>((depth * (s == 0 ? filtered : centre)) >> 15);
    const auto r = static_cast<std::int32_t>((depth * (s == 0 ? centre : filtered)) >> 15);
    advance_one();
    return {l, r};
  }
};

}  // namespace

void spu_reverb_set_mode(ReverbUnit& unit, std::uint32_t mode, std::int16_t depth, bool clear) {
  if (mode >= kReverbModes) throw std::runtime_error("SPU reverb mode outside libsd table");
  std::copy(std::begin(kReverbPresets[mode]), std::end(kReverbPresets[mode]), unit.registers.begin());
  const std::size_t length = 4 * std::size_t{kReverbWorkUnits[mode]};
  if (clear)
    unit.work.assign(length, 0);
  else
    unit.work.resize(length, 0);
  unit.nonzero = reverb_count_nonzero(unit);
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
  ReverbRun run(unit);
  std::uint32_t f = 0;
  while (f < frames) {
    // A silent unit with silent inputs only moves on: find the run of
    // frames whose inputs truncate to 0 and skip it whole.
    if (run.nonzero == 0) {
      std::uint32_t quiet = f;
      while (quiet < frames && left[quiet] > -1.0f && left[quiet] < 1.0f && right[quiet] > -1.0f && right[quiet] < 1.0f) {
        left[quiet] = right[quiet] = 0.0f;
        ++quiet;
      }
      run.advance(quiet - f);
      f = quiet;
      if (f == frames) break;
    }
    const auto l = static_cast<std::int32_t>(std::clamp(left[f], -32768.0f, 32767.0f));
    const auto r = static_cast<std::int32_t>(std::clamp(right[f], -32768.0f, 32767.0f));
    std::pair<std::int32_t, std::int32_t> out{0, 0};
    if (run.nonzero != 0 || (l & 0xFFFF) != 0 || (r & 0xFFFF) != 0)
      out = run.frame(unit, l, r);
    else
      run.advance_one();
    left[f] = static_cast<float>(out.first);
    right[f] = static_cast<float>(out.second);
    ++f;
  }
  run.store_back(unit);
}

}  // namespace orvek
