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

#include "sound/game_sound.h"

namespace orvek {

namespace {

struct MixerRun {
  std::array<float, kFramesPerDriverUpdate> left;
  std::array<float, kFramesPerDriverUpdate> right;
  std::array<std::array<float, kFramesPerDriverUpdate>, 4> reverb;  // core 0 left, right, core 1 left, right
};

// One host slot over `frames` frames, until it falls silent.
void mixer_host_slot(GameSound& sound, std::uint32_t s, std::uint32_t frames, MixerRun& run) {
  AudioSlot& slot = sound.audio_slots[s];
  const bool mono = sound.sound_mode == 1;
  for (std::uint32_t f = 0; f < frames; ++f) {
    if (!slot.clip) return;
    if (slot.gain_frames > 0) {
      slot.gain += (slot.gain_target - slot.gain) / static_cast<float>(slot.gain_frames);
      --slot.gain_frames;
      if (slot.gain_frames == 0 && slot.gain_target == 0) {
        sound_reset_audio_slot(sound, s);
        return;
      }
    }
    const PcmClip& clip = *slot.clip;
    const std::uint64_t count = clip.frames();
    const bool loop_points = clip.loop_end != 0;
    const double end = static_cast<double>(slot.loop && loop_points ? std::min(clip.loop_end, count) : count);
    const double loop_start = loop_points ? static_cast<double>(clip.loop_start) : 0.0;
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
    const std::uint32_t channels = clip.channels;
    const std::uint32_t second = channels == 2 ? 1 : 0;
    const std::int16_t* samples = clip.samples.data();
    const float g = slot.gain * slot.volume;
    const float l0 = samples[i * channels], l1 = samples[j * channels];
    const float r0 = samples[i * channels + second], r1 = samples[j * channels + second];
    float a = (l0 + (l1 - l0) * frac) * g;
    float b = (r0 + (r1 - r0) * frac) * g;
    if (mono) {
      if (s == 0 || s == 1) {
        a = b = (a + b) * 0.5f;
      } else if (s == 7) {
        b = a;
      }
    }
    run.left[f] += a * slot.left_gain;
    run.right[f] += b * slot.right_gain;
    const double advance = static_cast<double>(clip.sample_rate) / kSoundMixRate;
    slot.position += advance;
    slot.elapsed += advance;
    if (!slot.loop) slot.elapsed = std::min(slot.elapsed, static_cast<double>(count));
  }
}

std::int16_t mixer_clamp(float value) { return static_cast<std::int16_t>(std::clamp(value, -32768.0f, 32767.0f)); }

std::int32_t mixer_reverb_input(float value) { return static_cast<std::int32_t>(std::clamp(value, -32768.0f, 32767.0f)); }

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
  for (std::uint32_t f = 0; f < frames; ++f) {
    float left = run.left[f], right = run.right[f];
    for (std::uint32_t core = 0; core < 2; ++core) {
      const auto [l, r] = spu_reverb_process(sound.reverb_units[core], mixer_reverb_input(run.reverb[2 * core][f]),
                                             mixer_reverb_input(run.reverb[2 * core + 1][f]));
      left += static_cast<float>(l);
      right += static_cast<float>(r);
    }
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
