#include "sound/spu_voice.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "sound/mix_lerp.h"

namespace orvek {

namespace {

// floor(32768 * 2^(i/12)): the semitones of an octave.
constexpr std::array<std::uint32_t, 12> kSpuSemitones = {32768, 34716, 36780, 38967, 41285, 43740,
                                                         46340, 49096, 52015, 55108, 58385, 61857};
// floor(32768 * 2^(j/1536)): 1/128 semitone steps.
constexpr std::array<std::uint32_t, 128> kSpuFineSteps = {
    32768, 32782, 32797, 32812, 32827, 32842, 32856, 32871, 32886, 32901, 32916, 32931, 32945, 32960, 32975, 32990,
    33005, 33020, 33035, 33050, 33065, 33080, 33094, 33109, 33124, 33139, 33154, 33169, 33184, 33199, 33214, 33229,
    33244, 33259, 33274, 33289, 33304, 33319, 33334, 33349, 33364, 33379, 33394, 33410, 33425, 33440, 33455, 33470,
    33485, 33500, 33515, 33530, 33546, 33561, 33576, 33591, 33606, 33621, 33636, 33652, 33667, 33682, 33697, 33712,
    33728, 33743, 33758, 33773, 33789, 33804, 33819, 33834, 33850, 33865, 33880, 33896, 33911, 33926, 33941, 33957,
    33972, 33987, 34003, 34018, 34033, 34049, 34064, 34080, 34095, 34110, 34126, 34141, 34157, 34172, 34187, 34203,
    34218, 34234, 34249, 34265, 34280, 34296, 34311, 34327, 34342, 34358, 34373, 34389, 34404, 34420, 34435, 34451,
    34466, 34482, 34497, 34513, 34528, 34544, 34560, 34575, 34591, 34606, 34622, 34638, 34653, 34669, 34685, 34700};

constexpr std::int32_t kEnvelopeTop = 0x7fff;

}  // namespace

void spu_envelope_key_on(SpuEnvelope& envelope, std::uint16_t adsr1, std::uint16_t adsr2) {
  envelope.adsr1 = adsr1;
  envelope.adsr2 = adsr2;
  envelope.level = 0;
  envelope.counter = 0;
  envelope.phase = kEnvelopeAttack;
}

void spu_envelope_key_off(SpuEnvelope& envelope) {
  if (envelope.phase == kEnvelopeOff) return;
  envelope.phase = kEnvelopeRelease;
  envelope.counter = 0;
}

namespace {

// What the envelope's current phase does each frame.
struct SpuEnvelopeRate {
  bool exponential = true;
  bool decreasing = true;
  bool holds = false;  // rate 127: the level stays
  std::int32_t step = -8;
  std::int32_t shift = 0;
};

SpuEnvelopeRate spu_envelope_rate(const SpuEnvelope& e) {
  SpuEnvelopeRate r;
  std::int32_t step_bits = 0;
  switch (e.phase) {
    case kEnvelopeAttack:
      r.exponential = (e.adsr1 >> 15) & 1;
      r.decreasing = false;
      r.shift = (e.adsr1 >> 10) & 31;
      step_bits = (e.adsr1 >> 8) & 3;
      r.step = 7 - step_bits;
      break;
    case kEnvelopeDecay:
      r.shift = (e.adsr1 >> 4) & 15;
      break;
    case kEnvelopeSustain:
      r.exponential = (e.adsr2 >> 15) & 1;
      r.decreasing = (e.adsr2 >> 14) & 1;
      r.shift = (e.adsr2 >> 8) & 31;
      step_bits = (e.adsr2 >> 6) & 3;
      r.step = r.decreasing ? -8 + step_bits : 7 - step_bits;
      break;
    default:  // release
      r.exponential = (e.adsr2 >> 5) & 1;
      r.shift = e.adsr2 & 31;
      break;
  }
  r.holds = r.shift * 4 + step_bits == 127;
  return r;
}

// The counter's increment a frame at the envelope's current level.
std::int32_t spu_envelope_increment(const SpuEnvelope& e, const SpuEnvelopeRate& r) {
  std::int32_t increment = 0x8000 >> std::max(r.shift - 11, 0);
  if (r.exponential && !r.decreasing && e.level > 0x6000) {
    if (r.shift == 10) {
      increment >>= 1;
    } else if (r.shift > 10) {
      increment >>= 2;
    }
  }
  return std::max(increment, 1);
}

// Whether the phase ends at the current level.
bool spu_envelope_phase_done(const SpuEnvelope& e) {
  switch (e.phase) {
    case kEnvelopeAttack:
      return e.level >= kEnvelopeTop;
    case kEnvelopeDecay:
      return e.level <= ((e.adsr1 & 15) << 11) + 0x800;
    case kEnvelopeRelease:
      return e.level <= 0;
    default:
      return false;
  }
}

// How many frames from now on change nothing but the counter (the level and
// the phase stay), at most `limit`.
std::uint32_t spu_envelope_steady_frames(const SpuEnvelope& e, std::uint32_t limit) {
  if (e.phase == kEnvelopeOff) return limit;
  if (spu_envelope_phase_done(e)) return 0;
  const SpuEnvelopeRate r = spu_envelope_rate(e);
  if (r.holds) return limit;
  const std::int32_t increment = spu_envelope_increment(e, r);
  const std::int32_t quiet = std::max(0x7fff - e.counter, 0) / increment;
  return std::min(static_cast<std::uint32_t>(quiet), limit);
}

void spu_envelope_skip(SpuEnvelope& e, std::uint32_t frames) {
  if (frames == 0 || e.phase == kEnvelopeOff) return;
  const SpuEnvelopeRate r = spu_envelope_rate(e);
  if (!r.holds) e.counter += static_cast<std::int32_t>(frames) * spu_envelope_increment(e, r);
}

}  // namespace

bool spu_envelope_step(SpuEnvelope& e) {
  if (e.phase == kEnvelopeOff) return false;
  const SpuEnvelopeRate r = spu_envelope_rate(e);
  if (!r.holds) {
    std::int32_t step = r.step * (1 << std::max(11 - r.shift, 0));
    if (r.exponential) {
      if (r.decreasing) {
        step = (step * e.level) >> 15;
      } else if (e.level > 0x6000 && r.shift < 10) {
        step >>= 2;
      } else if (e.level > 0x6000 && r.shift == 10) {
        step >>= 1;
      }
    }
    e.counter += spu_envelope_increment(e, r);
    if (e.counter & 0x8000) {
      e.level += step;
      e.counter = 0;
      e.level = r.decreasing ? std::max(e.level, 0) : std::min(e.level, kEnvelopeTop);
    }
  }
  if (!spu_envelope_phase_done(e)) return true;
  switch (e.phase) {
    case kEnvelopeAttack:
      e.phase = kEnvelopeDecay;
      return true;
    case kEnvelopeDecay:
      e.phase = kEnvelopeSustain;
      return true;
    default:  // release
      e.phase = kEnvelopeOff;
      e.level = 0;
      return false;
  }
}

std::uint16_t spu_note_pitch(std::uint32_t rate, std::int32_t base_note, std::int32_t note, std::int32_t fine) {
  if (fine < 0) {
    const std::int32_t k = (127 - fine) / 128;
    fine += 128 * k;
    note -= k;
  }
  const std::int32_t f16 = static_cast<std::int16_t>(fine);
  const std::int32_t s = static_cast<std::int16_t>(note) - base_note + f16 / 128;
  std::int32_t r = f16 - (f16 / 128) * 128;
  const std::int32_t q = s / 12;
  std::int32_t m = s - 12 * q;
  std::int32_t octave = q - 2;
  if (m < 0 || (m == 0 && r < 0)) {
    m += 12;
    octave = q - 3;
  }
  if (r < 0) {
    m = m - 1 + f16 / 128;
    r = f16 + 128;
  }
  if (m > 11 || m < 0 || static_cast<std::uint32_t>(r) > 127)
    throw std::runtime_error("Sony note pitch outside the original lookup tables");
  std::uint32_t t = (kSpuFineSteps[static_cast<std::size_t>(r)] * kSpuSemitones[static_cast<std::size_t>(m)]) >> 16;
  if (octave < 0) {
    const std::uint32_t n = static_cast<std::uint32_t>(-octave);
    t = (t + (1u << ((n - 1) & 31))) >> (n & 31);
  }
  const std::uint32_t base = static_cast<std::uint32_t>(std::uint64_t{rate} * 65536 / kSpuOutputRate);
  const std::uint32_t result = (base * (t & 0xffff)) >> 16;
  return static_cast<std::uint16_t>(std::min<std::uint32_t>(result, 0x3fff));
}

std::uint32_t midi_to_unit_level(std::uint32_t value) { return std::min(value, 127u) * 128 / 127; }

std::uint32_t scale_midi_volume(std::uint32_t value, std::uint32_t master) {
  return std::min(std::min(value, 127u) * std::min(master, 255u) / 128, 127u);
}

std::uint16_t spu_pan_volumes(std::int32_t p) {
  std::uint32_t left = 128, right = 128;
  if (p >= 127) {
    left = 0;
  } else if (p >= 65) {
    left = static_cast<std::uint32_t>((16256 - 128 * p) / 63);
  } else if (p == 64) {
  } else if (p >= 2) {
    right = static_cast<std::uint32_t>((128 * p - 128) / 63);
  } else {
    right = 0;
  }
  return static_cast<std::uint16_t>(left | right << 8);
}

std::int32_t spu_pan_combine(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  return std::clamp(std::abs(a) + std::abs(b) + std::abs(c) + d - 128, 0, 127);
}

SpuVolumes spu_voice_volumes(std::uint32_t level, std::uint32_t velocity, std::uint32_t channel_volume,
                             std::uint32_t channel_expression, std::int32_t clip_pan, std::int32_t voice_pan) {
  const std::uint32_t p1 = ((std::min(velocity, 127u) * level) >> 14) & 0xffff;
  const std::uint32_t p2 = ((p1 * channel_volume * channel_expression) >> 14) & 0xffff;
  const std::int32_t pan = std::clamp(std::clamp(voice_pan, -63, 63) + clip_pan, 0, 127);
  const std::uint16_t gains = spu_pan_volumes(pan);
  SpuVolumes v;
  v.left = static_cast<std::uint16_t>(std::min(((gains & 0xff) * p2) >> 7, 0x3fffu));
  v.right = static_cast<std::uint16_t>(std::min(((gains >> 8) * p2) >> 7, 0x3fffu));
  return v;
}

namespace {

// What one run of frames with a steady gain reads and writes.
struct SpuVoiceRun {
  const std::int16_t* samples;
  float gain;  // the envelope's, steady through the run
  float volume_left;
  float volume_right;
  float* left;
  float* right;
  float* reverb_left;
  float* reverb_right;
};

// A pitched voice steps by whole 1/4096ths of a frame, so its position
// stays on a grid of 2^-20 where every addition is exact: counted in fixed
// point, it takes the very values the additions would.
struct SpuGrid {
  bool on = false;
  std::uint64_t at = 0;         // the position in 2^-20 frames
  std::uint64_t increment = 0;  // the step
  std::uint64_t bound = 0;      // the limit
};

constexpr double kSpuGrid = 1048576.0;

// Whether x is a whole number of 0..2^52 (the conversions are exact there).
bool spu_whole(double x) {
  return x >= 0 && x < 4503599627370496.0 && static_cast<double>(static_cast<std::uint64_t>(x)) == x;
}

SpuGrid spu_voice_grid(double position, double step, double limit) {
  SpuGrid g;
  const double at = position * kSpuGrid, increment = step * kSpuGrid;
  if (!spu_whole(at) || !spu_whole(increment) || !(limit < 4294967296.0)) return g;
  g.on = true;
  g.at = static_cast<std::uint64_t>(at);
  g.increment = static_cast<std::uint64_t>(increment);
  g.bound = limit > 0 ? static_cast<std::uint64_t>(limit * kSpuGrid) : 0;
  return g;
}

// How many of at most `most` steps start below the bound.
std::uint64_t spu_grid_count(const SpuGrid& g, std::uint64_t most) {
  if (g.at >= g.bound) return 0;
  if (g.increment == 0) return most;
  const std::uint64_t gap = g.bound - g.at;
  // A floating estimate, then made exact: the smallest n with n steps reaching the bound.
  std::uint64_t n = static_cast<std::uint64_t>(static_cast<double>(gap) / static_cast<double>(g.increment));
  while (n > 0 && (n - 1) * g.increment >= gap) --n;
  while (n * g.increment < gap) ++n;
  return std::min(n, most);
}

// Frames f.. up to `stop` while the read position stays below `limit`, where
// the next frame of every read is the following one and no end is met: the
// frame loop's arithmetic without its checks, one kind of clip and one route
// at a time. Returns the frame it stopped at; the position moves with it.
template <bool kStereo, std::uint8_t kRoute>
std::uint32_t spu_voice_steady_frames(const SpuVoiceRun& run, std::uint32_t f, std::uint32_t stop, double& position,
                                      double step, double limit) {
  constexpr std::int64_t kStride = kStereo ? 2 : 1;
  // Locals: the stores to the sums could otherwise alias the run's fields.
  const std::int16_t* const samples = run.samples;
  const float gain = run.gain, volume_left = run.volume_left, volume_right = run.volume_right;
  float* const left = run.left;
  float* const right = run.right;
  float* const reverb_left = run.reverb_left;
  float* const reverb_right = run.reverb_right;
  const auto mix_frame = [&](std::uint32_t at, const std::int16_t* frame, float frac) {
    const float l0 = frame[0], l1 = frame[kStride];
    const float lerp_left = l0 + (l1 - l0) * frac;
    float lerp_right = lerp_left;
    if constexpr (kStereo) {
      const float r0 = frame[1], r1 = frame[kStride + 1];
      lerp_right = r0 + (r1 - r0) * frac;
    }
    const float out_left = lerp_left * gain * volume_left;
    const float out_right = lerp_right * gain * volume_right;
    if constexpr ((kRoute & 1) != 0) left[at] += out_left;
    if constexpr ((kRoute & 2) != 0) right[at] += out_right;
    if constexpr ((kRoute & 4) != 0) reverb_left[at] += out_left;
    if constexpr ((kRoute & 8) != 0) reverb_right[at] += out_right;
  };
  double p = position;
  if (const SpuGrid grid = spu_voice_grid(p, step, limit); grid.on) {
    std::uint64_t at = grid.at;
    const std::uint64_t increment = grid.increment;
    const std::uint64_t count = spu_grid_count(grid, stop - f);
    const std::uint32_t last = f + static_cast<std::uint32_t>(count);
#if defined(__SSE2__)
    // Four frames at once: the same operations lane by lane.
    const __m128 gains = _mm_set1_ps(gain), lefts = _mm_set1_ps(volume_left), rights = _mm_set1_ps(volume_right);
    const __m128 grid_unit = _mm_set1_ps(1.0f / 1048576.0f);
    const __m128i fraction_bits = _mm_set1_epi32(0xFFFFF);
    const __m128i increments = _mm_set1_epi32(static_cast<std::int32_t>(increment * 4));
    // The low 32 bits of the four positions: their fractions.
    __m128i low_bits = _mm_set_epi32(static_cast<std::int32_t>(at + 3 * increment),
                                     static_cast<std::int32_t>(at + 2 * increment),
                                     static_cast<std::int32_t>(at + increment), static_cast<std::int32_t>(at));
    for (; f + 4 <= last; f += 4) {
      const std::int16_t* const frames[4] = {samples + static_cast<std::int64_t>(at >> 20) * kStride,
                                             samples + static_cast<std::int64_t>((at + increment) >> 20) * kStride,
                                             samples + static_cast<std::int64_t>((at + 2 * increment) >> 20) * kStride,
                                             samples + static_cast<std::int64_t>((at + 3 * increment) >> 20) * kStride};
      const __m128 frac = _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(low_bits, fraction_bits)), grid_unit);
      const MixLerp4 lerp = mix_lerp4<kStereo>(frames, frac);
      const __m128 out_left = _mm_mul_ps(_mm_mul_ps(lerp.left, gains), lefts);
      const __m128 out_right = _mm_mul_ps(_mm_mul_ps(lerp.right, gains), rights);
      if constexpr ((kRoute & 1) != 0) mix_add_into(left + f, out_left);
      if constexpr ((kRoute & 2) != 0) mix_add_into(right + f, out_right);
      if constexpr ((kRoute & 4) != 0) mix_add_into(reverb_left + f, out_left);
      if constexpr ((kRoute & 8) != 0) mix_add_into(reverb_right + f, out_right);
      at += 4 * increment;
      low_bits = _mm_add_epi32(low_bits, increments);
    }
#endif
    for (; f < last; ++f) {
      mix_frame(f, samples + static_cast<std::int64_t>(at >> 20) * kStride,
                static_cast<float>(at & 0xFFFFF) * (1.0f / 1048576.0f));
      at += increment;
    }
    position = static_cast<double>(at) / kSpuGrid;
    return f;
  }
  for (; f < stop && p < limit; ++f) {
    const std::int64_t i = static_cast<std::int64_t>(p);
    mix_frame(f, samples + i * kStride, static_cast<float>(p - static_cast<double>(i)));
    p += step;
  }
  position = p;
  return f;
}

// Frames f.. up to `stop` of a silent voice while its position stays below
// `limit`: they only move the position. On the grid of a pitched voice the
// count of them and the position after them come at once.
std::uint32_t spu_voice_silent_frames(std::uint32_t f, std::uint32_t stop, double& position, double step,
                                      double limit) {
  if (const SpuGrid grid = spu_voice_grid(position, step, limit); grid.on) {
    const std::uint64_t count = spu_grid_count(grid, stop - f);
    position = static_cast<double>(grid.at + count * grid.increment) / kSpuGrid;
    return f + static_cast<std::uint32_t>(count);
  }
  for (; f < stop && position < limit; ++f) position += step;
  return f;
}

using SpuVoiceSteadyFn = std::uint32_t (*)(const SpuVoiceRun&, std::uint32_t, std::uint32_t, double&, double, double);

template <bool kStereo, std::size_t... kRoutes>
constexpr std::array<SpuVoiceSteadyFn, sizeof...(kRoutes)> spu_voice_steady_table(std::index_sequence<kRoutes...>) {
  return {&spu_voice_steady_frames<kStereo, static_cast<std::uint8_t>(kRoutes)>...};
}

// [stereo][route bits 0..3]
const std::array<std::array<SpuVoiceSteadyFn, 16>, 2> kSpuVoiceSteady = {
    spu_voice_steady_table<false>(std::make_index_sequence<16>{}),
    spu_voice_steady_table<true>(std::make_index_sequence<16>{})};

}  // namespace

void spu_mix_voice_run(SpuVoice& voice, std::uint32_t frames, float* left, float* right,
                       float* reverb_left, float* reverb_right) {
  if (!voice.clip || voice.stopped) return;
  const PcmClip& clip = *voice.clip;
  const std::uint32_t channels = clip.channels;
  const std::uint64_t count = clip.frames();
  if (channels == 0 || count == 0) return;
  const bool looping = clip.loop_end > clip.loop_start;
  // The decoders keep loop ends inside the clip; the bound keeps reads inside it whatever the clip.
  const std::int64_t end_frame = static_cast<std::int64_t>(looping ? std::min(clip.loop_end, count) : count);
  const std::int64_t last_frame = static_cast<std::int64_t>(count - 1);
  const std::int64_t loop_frame = static_cast<std::int64_t>(clip.loop_start);
  const double end = static_cast<double>(end_frame);
  const double loop_start = static_cast<double>(clip.loop_start);
  // Below this position a frame reads frames i and i + 1 and meets no end.
  const double steady_limit = end - 1.0;
  const std::int16_t* samples = clip.samples.data();
  const std::int64_t stride = channels;
  const std::int64_t right_channel = channels == 2 ? 1 : 0;
  const std::uint8_t route = clip.spu_attribute;
  const SpuVoiceSteadyFn steady = channels <= 2 ? kSpuVoiceSteady[channels == 2 ? 1 : 0][route & 15] : nullptr;
  SpuVoiceRun run{samples, 0.0f, static_cast<float>(voice.volume_left) / 16384.0f,
                  static_cast<float>(voice.volume_right) / 16384.0f, left, right, reverb_left, reverb_right};
  // The position lives in a register through the run (stores to the sums
  // would otherwise keep it in memory) and goes back at every way out.
  double position = voice.position;
  const double step = voice.step;
  // Frame by frame the envelope steps before the voice reads its sample; its
  // level only moves every so many frames, so the frames in between share
  // one gain and run without it.
  std::uint32_t f = 0;
  while (f < frames) {
    const float g = spu_envelope_step(voice.envelope) ? static_cast<float>(voice.envelope.level) / 32768.0f : 0.0f;
    run.gain = g;
    const std::uint32_t run_end = f + 1 + spu_envelope_steady_frames(voice.envelope, frames - f - 1);
    const std::uint32_t run_start = f;
    while (f < run_end) {
      if (g != 0.0f && steady) {
        f = steady(run, f, run_end, position, step, steady_limit);
        if (f == run_end) break;
      } else if (g == 0.0f && position < steady_limit) {
        // Silent frames only move the position.
        f = spu_voice_silent_frames(f, run_end, position, step, steady_limit);
        if (f == run_end) break;
      }
      if (position >= end) {
        voice.ended = 1;
        if (!looping) {
          voice.position = position;
          voice.stopped = 1;
          voice.envelope.phase = kEnvelopeOff;
          voice.envelope.level = 0;
          return;
        }
        position = loop_start + std::fmod(position - end, end - loop_start);
      }
      if (g != 0.0f) {
        const std::int64_t i = static_cast<std::int64_t>(position);
        const float frac = static_cast<float>(position - static_cast<double>(i));
        const std::int64_t j = looping && i + 1 >= end_frame ? loop_frame : std::min(i + 1, last_frame);
        const float l0 = samples[i * stride], l1 = samples[j * stride];
        const float r0 = samples[i * stride + right_channel], r1 = samples[j * stride + right_channel];
        const float out_left = (l0 + (l1 - l0) * frac) * g * run.volume_left;
        const float out_right = (r0 + (r1 - r0) * frac) * g * run.volume_right;
        if (route & 1) left[f] += out_left;
        if (route & 2) right[f] += out_right;
        if (route & 4) reverb_left[f] += out_left;
        if (route & 8) reverb_right[f] += out_right;
      }
      position += step;
      ++f;
    }
    spu_envelope_skip(voice.envelope, run_end - run_start - 1);
  }
  voice.position = position;
}

void spu_mix_voices(std::array<SpuVoice, kSpuVoices>& voices, SpuMixSums& sums) {
  for (std::uint32_t v = 0; v < kSpuVoices; ++v) {
    float* reverb = sums.reverb[v / kSpuVoicesPerCore];
    spu_mix_voice_run(voices[v], 1, &sums.left, &sums.right, &reverb[0], &reverb[1]);
  }
}

}  // namespace orvek
