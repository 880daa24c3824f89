// The mixer: the 33 host slots, the 48 driver voices and the two reverb
// units, mixed to 48000 Hz stereo. It is also the clock of the sound
// engine: the driver update runs every 200 frames and the game side's ramp
// step (with its request flush) every 800, at fixed positions of the
// continuous frame count whatever the call boundaries.
//
// Nothing but the slot, voice and unit records changes between two of those
// steps, and each record only changes itself, so the frames between two
// steps are rendered record by record: host slots 0..32, then voices 0..47,
// each over the whole run, then the reverb and the clamp frame by frame.
// Every frame's sums receive the same additions in the same order as a frame
// by frame loop would give them.
#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "sound/game_sound.h"
#include "sound/mix_lerp.h"

namespace orvek {

namespace {

struct MixerRun {
  std::array<float, kFramesPerDriverUpdate> left;
  std::array<float, kFramesPerDriverUpdate> right;
  std::array<std::array<float, kFramesPerDriverUpdate>, 4> reverb;  // core 0 left, right, core 1 left, right
};

// How mono mode folds a host slot's two sides.
enum class MixerFold : std::uint8_t { none, average, left };

}  // namespace

MixerStride mixer_stride(double value, double advance) {
  MixerStride stride;
  if (!(value > 0) || !(value < 4503599627370496.0) || !(advance >= 0)) return stride;
  int exponent = 0;
  std::frexp(value, &exponent);
  const double spacing = std::ldexp(1.0, exponent - 53);
  const double steps = advance / spacing;
  if (!(steps < 4503599627370496.0) || steps - std::floor(steps) == 0.5) return stride;
  stride.one = std::nearbyint(steps) * spacing;
  stride.two = 2 * stride.one;
  stride.three = 3 * stride.one;
  stride.four = 4 * stride.one;
  stride.bottom = std::ldexp(1.0, exponent - 1);
  stride.top = std::ldexp(1.0, exponent);
  stride.advance = advance;
  return stride;
}

namespace {

// Frames f.. up to `frames` of a slot with no gain ramp while its position
// stays below `limit`, where every read takes frames i and i + 1 and no end
// is met: the frame loop's arithmetic without its checks. Returns the frame
// it stopped at; the slot's position and elapsed count move with it.
template <bool kStereo, MixerFold kFold>
std::uint32_t mixer_host_steady(AudioSlot& slot, const std::int16_t* samples, std::uint32_t f, std::uint32_t frames,
                                double limit, double advance, double count, MixerRun& run) {
  constexpr std::uint64_t kStride = kStereo ? 2 : 1;
  const float g = slot.gain * slot.volume;
  const float left_gain = slot.left_gain, right_gain = slot.right_gain;
  const bool clamp_elapsed = !slot.loop;
  double position = slot.position, elapsed = slot.elapsed;
  const auto mix_frame = [&](std::uint32_t at, float a, float b) {
    if constexpr (kFold == MixerFold::average) {
      a = b = (a + b) * 0.5f;
    } else if constexpr (kFold == MixerFold::left) {
      b = a;
    }
    run.left[at] += a * left_gain;
    run.right[at] += b * right_gain;
  };
#if defined(__SSE2__)
  // A one-shot slot that has counted every frame it read (as it does from
  // its start) counts the same additions in its elapsed frames as in its
  // position, up to the clip's length: one chain of additions serves both.
  // A looping slot counts its elapsed frames apart, without a limit.
  const bool tracks = clamp_elapsed && elapsed == position;
  if ((tracks || !clamp_elapsed) && limit < 2147483648.0) {
    const __m128 gains = _mm_set1_ps(g), lefts = _mm_set1_ps(left_gain), rights = _mm_set1_ps(right_gain);
    const __m128 halves = _mm_set1_ps(0.5f);
    MixerStride position_stride =
        slot.position_stride.serves(position, advance) ? slot.position_stride : mixer_stride(position, advance);
    MixerStride elapsed_stride = tracks                                           ? MixerStride{}
                                 : slot.elapsed_stride.serves(elapsed, advance) ? slot.elapsed_stride
                                                                                 : mixer_stride(elapsed, advance);
    for (; f + 4 <= frames; f += 4) {
      // The four positions as the additions give them; the run ends before
      // the one that reaches the limit. Inside a binade they are the first
      // plus whole strides, else they come one addition after the other.
      double p1, p2, p3, next;
      if (position_stride.holds(position)) {
        p1 = position + position_stride.one;
        p2 = position + position_stride.two;
        p3 = position + position_stride.three;
        next = position + position_stride.four;
      } else {
        p1 = position + advance;
        p2 = p1 + advance;
        p3 = p2 + advance;
        next = p3 + advance;
        position_stride = mixer_stride(next, advance);
      }
      if (!(p3 < limit)) break;
      const __m128d first = _mm_set_pd(p1, position), second = _mm_set_pd(p3, p2);
      const __m128i whole_first = _mm_cvttpd_epi32(first), whole_second = _mm_cvttpd_epi32(second);
      const __m128 frac = _mm_movelh_ps(_mm_cvtpd_ps(_mm_sub_pd(first, _mm_cvtepi32_pd(whole_first))),
                                        _mm_cvtpd_ps(_mm_sub_pd(second, _mm_cvtepi32_pd(whole_second))));
      const std::int16_t* const at[4] = {
          samples + static_cast<std::uint64_t>(_mm_cvtsi128_si32(whole_first)) * kStride,
          samples + static_cast<std::uint64_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(whole_first, 1))) * kStride,
          samples + static_cast<std::uint64_t>(_mm_cvtsi128_si32(whole_second)) * kStride,
          samples + static_cast<std::uint64_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(whole_second, 1))) * kStride};
      const MixLerp4 lerp = mix_lerp4<kStereo>(at, frac);
      __m128 a = _mm_mul_ps(lerp.left, gains), b = _mm_mul_ps(lerp.right, gains);
      if constexpr (kFold == MixerFold::average) {
        a = b = _mm_mul_ps(_mm_add_ps(a, b), halves);
      } else if constexpr (kFold == MixerFold::left) {
        b = a;
      }
      mix_add_into(&run.left[f], _mm_mul_ps(a, lefts));
      mix_add_into(&run.right[f], _mm_mul_ps(b, rights));
      position = next;
      if (tracks) continue;
      if (elapsed_stride.holds(elapsed)) {
        elapsed += elapsed_stride.four;
      } else {
        elapsed = elapsed + advance + advance + advance + advance;
        elapsed_stride = mixer_stride(elapsed, advance);
      }
    }
    if (tracks) elapsed = std::min(position, count);
    slot.position_stride = position_stride;
    slot.elapsed_stride = elapsed_stride;
  }
#endif
  for (; f < frames && position < limit; ++f) {
    const std::uint64_t i = static_cast<std::uint64_t>(position);
    const float frac = static_cast<float>(position - static_cast<double>(i));
    const std::int16_t* frame = samples + i * kStride;
    const float l0 = frame[0], l1 = frame[kStride];
    const float a = (l0 + (l1 - l0) * frac) * g;
    float b = a;
    if constexpr (kStereo) {
      const float r0 = frame[1], r1 = frame[kStride + 1];
      b = (r0 + (r1 - r0) * frac) * g;
    }
    mix_frame(f, a, b);
    position += advance;
    elapsed += advance;
    if (clamp_elapsed) elapsed = std::min(elapsed, count);
  }
  slot.position = position;
  slot.elapsed = elapsed;
  return f;
}

using MixerHostSteadyFn = std::uint32_t (*)(AudioSlot&, const std::int16_t*, std::uint32_t, std::uint32_t, double,
                                            double, double, MixerRun&);

// [stereo][fold]
constexpr std::array<std::array<MixerHostSteadyFn, 3>, 2> kMixerHostSteady = {{
    {&mixer_host_steady<false, MixerFold::none>, &mixer_host_steady<false, MixerFold::average>,
     &mixer_host_steady<false, MixerFold::left>},
    {&mixer_host_steady<true, MixerFold::none>, &mixer_host_steady<true, MixerFold::average>,
     &mixer_host_steady<true, MixerFold::left>},
}};

// One host slot over `frames` frames, until it falls silent.
void mixer_host_slot(GameSound& sound, std::uint32_t s, std::uint32_t frames, MixerRun& run) {
  AudioSlot& slot = sound.audio_slots[s];
  const bool mono = sound.sound_mode == 1;
  const MixerFold fold = !mono ? MixerFold::none
                         : s == 0 || s == 1 ? MixerFold::average
                         : s == 7           ? MixerFold::left
                                            : MixerFold::none;
  // The clip stays the same until the slot lets it go, which ends the run.
  const PcmClip& clip = *slot.clip;
  const std::uint64_t count = clip.frames();
  const bool loop_points = clip.loop_end != 0;
  const double end = static_cast<double>(slot.loop && loop_points ? std::min(clip.loop_end, count) : count);
  const double loop_start = loop_points ? static_cast<double>(clip.loop_start) : 0.0;
  const double advance = static_cast<double>(clip.sample_rate) / kSoundMixRate;
  const std::uint32_t channels = clip.channels;
  const std::uint32_t second = channels == 2 ? 1 : 0;
  const std::int16_t* samples = clip.samples.data();
  const MixerHostSteadyFn steady =
      channels == 1 || channels == 2 ? kMixerHostSteady[channels - 1][static_cast<std::size_t>(fold)] : nullptr;
  // Below this position a frame reads frames i and i + 1 and meets no end.
  const double steady_limit = end - 1.0;
  for (std::uint32_t f = 0; f < frames; ++f) {
    if (steady && slot.gain_frames == 0 && slot.position < steady_limit) {
      f = steady(slot, samples, f, frames, steady_limit, advance, static_cast<double>(count), run);
      if (f == frames) return;
    }
    if (slot.gain_frames > 0) {
      slot.gain += (slot.gain_target - slot.gain) / static_cast<float>(slot.gain_frames);
      --slot.gain_frames;
      if (slot.gain_frames == 0 && slot.gain_target == 0) {
        sound_reset_audio_slot(sound, s);
        return;
      }
    }
    if (slot.position >= end) {
      if (!slot.loop || end <= loop_start) {
        slot.clip.reset();
        return;
      }
      slot.position = loop_start + std::fmod(slot.position - end, end - loop_start);
    }
    const std::uint64_t i = static_cast<std::uint64_t>(slot.position);
    const float frac = static_cast<float>(slot.position - static_cast<double>(i));
    const std::uint64_t j = slot.loop && static_cast<double>(i + 1) >= end ? static_cast<std::uint64_t>(loop_start)
                                                                          : std::min(i + 1, count - 1);
    const float g = slot.gain * slot.volume;
    const float l0 = samples[i * channels], l1 = samples[j * channels];
    const float r0 = samples[i * channels + second], r1 = samples[j * channels + second];
    float a = (l0 + (l1 - l0) * frac) * g;
    float b = (r0 + (r1 - r0) * frac) * g;
    if (fold == MixerFold::average) {
      a = b = (a + b) * 0.5f;
    } else if (fold == MixerFold::left) {
      b = a;
    }
    run.left[f] += a * slot.left_gain;
    run.right[f] += b * slot.right_gain;
    slot.position += advance;
    slot.elapsed += advance;
    if (!slot.loop) slot.elapsed = std::min(slot.elapsed, static_cast<double>(count));
  }
}

std::int16_t mixer_clamp(float value) { return static_cast<std::int16_t>(std::clamp(value, -32768.0f, 32767.0f)); }

// `frames` frames (at most one driver update's worth) that no step falls inside.
void mixer_render(GameSound& sound, std::int16_t* out, std::uint32_t frames) {
  MixerRun run;
  std::fill_n(run.left.begin(), frames, 0.0f);
  std::fill_n(run.right.begin(), frames, 0.0f);
  for (auto& side : run.reverb) std::fill_n(side.begin(), frames, 0.0f);
  for (std::uint32_t s = 0; s < kSoundVoices; ++s)
    if (sound.audio_slots[s].clip) mixer_host_slot(sound, s, frames, run);
  for (std::uint32_t v = 0; v < kSpuVoices; ++v) {
    const std::uint32_t core = v / kSpuVoicesPerCore;
    spu_mix_voice_run(sound.driver.spu_voices[v], frames, run.left.data(), run.right.data(),
                      run.reverb[2 * core].data(), run.reverb[2 * core + 1].data());
  }
  for (std::uint32_t core = 0; core < 2; ++core)
    spu_reverb_process_block(sound.reverb_units[core], run.reverb[2 * core].data(), run.reverb[2 * core + 1].data(),
                             frames);
  std::uint32_t f = 0;
#if defined(__SSE2__)
  // Four frames at once, with the same sums, clamps and truncations.
  const __m128 low = _mm_set1_ps(-32768.0f), high = _mm_set1_ps(32767.0f);
  for (; f + 4 <= frames; f += 4) {
    const __m128 left = _mm_add_ps(_mm_add_ps(_mm_loadu_ps(&run.left[f]), _mm_loadu_ps(&run.reverb[0][f])),
                                   _mm_loadu_ps(&run.reverb[2][f]));
    const __m128 right = _mm_add_ps(_mm_add_ps(_mm_loadu_ps(&run.right[f]), _mm_loadu_ps(&run.reverb[1][f])),
                                    _mm_loadu_ps(&run.reverb[3][f]));
    const __m128i left_words = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(left, low), high));
    const __m128i right_words = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(right, low), high));
    const __m128i frames_01 = _mm_unpacklo_epi32(left_words, right_words);
    const __m128i frames_23 = _mm_unpackhi_epi32(left_words, right_words);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * f), _mm_packs_epi32(frames_01, frames_23));
  }
#endif
  for (; f < frames; ++f) {
    const float left = run.left[f] + run.reverb[0][f] + run.reverb[2][f];
    const float right = run.right[f] + run.reverb[1][f] + run.reverb[3][f];
    out[2 * f] = mixer_clamp(left);
    out[2 * f + 1] = mixer_clamp(right);
  }
}

}  // namespace

void sound_mix_frames(GameSound& sound, std::vector<std::int16_t>& out, std::uint32_t frames) {
  if (frames > kMaxSoundMixFrames) throw std::runtime_error("audio mix too large");
  out.assign(std::size_t{frames} * 2, 0);
  std::uint32_t done = 0;
  while (done < frames) {
    const std::uint32_t to_driver = kFramesPerDriverUpdate - static_cast<std::uint32_t>(sound.driver_update_counter);
    const std::uint32_t to_ramp = kFramesPerRampStep - static_cast<std::uint32_t>(sound.host_update_counter);
    const std::uint32_t run = std::min({frames - done, to_driver, to_ramp});
    mixer_render(sound, out.data() + 2 * std::size_t{done}, run);
    done += run;
    sound.host_update_counter += static_cast<std::int32_t>(run);
    sound.driver_update_counter += static_cast<std::int32_t>(run);
    if (sound.host_update_counter == static_cast<std::int32_t>(kFramesPerRampStep)) {
      sound.host_update_counter = 0;
      sound_ramp_step(sound);
    }
    if (sound.driver_update_counter == static_cast<std::int32_t>(kFramesPerDriverUpdate)) {
      sound.driver_update_counter = 0;
      sound_driver_update(sound.driver);
    }
  }
}

}  // namespace orvek
