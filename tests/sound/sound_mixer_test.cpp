#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "fixtures/expect.h"
#include "fixtures/sound_bank_bytes.h"
#include "sound/game_sound.h"

namespace {

using orvek::AudioSlot;
using orvek::GameSound;
using orvek::PcmClip;

// A stereo clip at 48 kHz whose left and right channels count up from
// `left` and `right`.
std::shared_ptr<PcmClip> counting_clip(std::uint32_t frames, int left = 1000, int right = -1000) {
  auto clip = std::make_shared<PcmClip>();
  clip->sample_rate = 48000;
  clip->channels = 2;
  for (std::uint32_t f = 0; f < frames; ++f) {
    clip->samples.push_back(static_cast<std::int16_t>(left + static_cast<int>(f)));
    clip->samples.push_back(static_cast<std::int16_t>(right - static_cast<int>(f)));
  }
  return clip;
}

std::vector<std::int16_t> mix(GameSound& s, std::uint32_t frames) {
  std::vector<std::int16_t> out;
  orvek::sound_mix_frames(s, out, frames);
  return out;
}

TEST(SoundMixer, LimitsAndEmptyCalls) {
  GameSound s("", "");
  EXPECT_EQ(fixtures::error_of([&] { mix(s, 480001); }), "audio mix too large");
  EXPECT_EQ(s.driver.update_count, 0u);
  EXPECT_TRUE(mix(s, 0).empty());
  const std::vector<std::int16_t> long_mix = mix(s, 480000);
  EXPECT_EQ(long_mix.size(), 960000u);
  EXPECT_EQ(s.driver.update_count, 2400u);
}

// The sample disc's footstep bank as SE bank 2 and a sound on each of two
// SE voices, one of them a host clip besides: the whole engine at work.
void start_sounds(GameSound& s) {
  s.se_bank_owners[2] = 0;
  orvek::sound_load_se_bank(s.driver, 2, std::make_shared<const orvek::SoundBytes>(fixtures::sony_bank(
                                             fixtures::one_to_one_bank({[] {
                                               fixtures::BankWaveform w;
                                               w.adpcm = fixtures::spu_adpcm_encode(
                                                   fixtures::tone_samples(700, 22050, 4000, 9000), false);
                                               return w;
                                             }()}))));
  orvek::sound_play_se(s, 2, 0, 15);
  orvek::sound_play_clip(s, 13, counting_clip(3000), 0.5f, true);
}

TEST(SoundMixer, CallBoundariesDoNotChangeTheMix) {
  GameSound whole("", ""), parts("", "");
  start_sounds(whole);
  start_sounds(parts);
  std::vector<std::int16_t> one = mix(whole, 2000);
  std::vector<std::int16_t> pieces;
  for (const std::uint32_t n : {100u, 100u, 599u, 1u, 200u, 1000u}) {
    const std::vector<std::int16_t> part = mix(parts, n);
    pieces.insert(pieces.end(), part.begin(), part.end());
  }
  EXPECT_EQ(pieces, one);
  EXPECT_EQ(parts.driver.update_count, whole.driver.update_count);
  EXPECT_EQ(whole.driver.update_count, 10u);
  // The host clip plays at once; the SE started before the first step
  // joins it from frame 800 on.
  for (int f = 0; f < 800; ++f) ASSERT_EQ(one[2 * f], static_cast<std::int16_t>((1000 + f) * 0.5f)) << f;
  bool joined = false;
  for (int f = 800; f < 2000; ++f) joined |= one[2 * f] != static_cast<std::int16_t>((1000 + f) * 0.5f);
  EXPECT_TRUE(joined);
}

TEST(SoundMixer, HostSlotsInterpolateLoopAndFade) {
  GameSound s("", "");
  AudioSlot& slot = s.audio_slots[13];
  // A looping clip without loop points loops over the whole clip.
  orvek::sound_play_clip(s, 13, counting_clip(3), 1.0f, true);
  std::vector<std::int16_t> out = mix(s, 7);
  EXPECT_EQ(out, (std::vector<std::int16_t>{1000, -1000, 1001, -1001, 1002, -1002, 1000, -1000, 1001, -1001, 1002,
                                            -1002, 1000, -1000}));
  // Half speed interpolates between frames.
  auto slow = counting_clip(4, 0, 0);
  slow->sample_rate = 24000;
  orvek::sound_play_clip(s, 13, slow, 1.0f, false);
  out = mix(s, 4);
  EXPECT_EQ(out, (std::vector<std::int16_t>{0, 0, 0, 0, 1, -1, 1, -1}));
  // A fade ending at 0 frees the slot on its last frame; one ending above 0 keeps it.
  slot.gain_target = 0;
  slot.gain_frames = 2;
  mix(s, 2);
  EXPECT_FALSE(slot.clip);
  orvek::sound_play_clip(s, 13, counting_clip(10), 1.0f, false);
  slot.gain_target = 0.5f;
  slot.gain_frames = 2;
  out = mix(s, 3);
  EXPECT_TRUE(slot.clip);
  EXPECT_FLOAT_EQ(slot.gain, 0.5f);
  EXPECT_EQ(out[4], 501);
  // A one-shot clip falls silent at its end; its elapsed count stops there.
  mix(s, 20);
  EXPECT_FALSE(slot.clip);
  EXPECT_DOUBLE_EQ(slot.elapsed, 10.0);
}

TEST(SoundMixer, MonoModeFoldsTheMusicAndVoiceSlotsAndSumsClip) {
  GameSound s("", "");
  s.sound_mode = 1;
  orvek::sound_play_clip(s, 0, counting_clip(4, 3000, 1000), 1.0f, false);
  std::vector<std::int16_t> out = mix(s, 1);
  EXPECT_EQ(out, (std::vector<std::int16_t>{2000, 2000}));
  orvek::sound_reset_audio_slot(s, 0);
  orvek::sound_play_clip(s, 7, counting_clip(4, 3000, 1000), 1.0f, false);
  EXPECT_EQ(mix(s, 1), (std::vector<std::int16_t>{3000, 3000}));
  orvek::sound_reset_audio_slot(s, 7);
  orvek::sound_play_clip(s, 3, counting_clip(4, 3000, 1000), 1.0f, false);
  EXPECT_EQ(mix(s, 1), (std::vector<std::int16_t>{3000, 1000}));
  // Sums beyond 16 bits clip.
  orvek::sound_play_clip(s, 4, counting_clip(4, 32000, -32000), 1.0f, false);
  EXPECT_EQ(mix(s, 1), (std::vector<std::int16_t>{32767, -31001}));  // with slot 3's 3001 and 999
}

// The host slots' frame loop as the mixer's law states it, one frame and one
// slot at a time: the judge of the mixer's faster runs.
void mixer_reference_frame(std::vector<AudioSlot>& slots, bool mono, std::int16_t out[2]) {
  float left = 0, right = 0;
  for (std::size_t s = 0; s < slots.size(); ++s) {
    AudioSlot& slot = slots[s];
    if (!slot.clip) continue;
    if (slot.gain_frames > 0) {
      slot.gain += (slot.gain_target - slot.gain) / static_cast<float>(slot.gain_frames);
      --slot.gain_frames;
      if (slot.gain_frames == 0 && slot.gain_target == 0) {
        slot = AudioSlot{};
        continue;
      }
    }
    const PcmClip& c = *slot.clip;
    const std::uint64_t count = c.frames();
    const double end = static_cast<double>(slot.loop && c.loop_end != 0 ? std::min(c.loop_end, count) : count);
    const double ls = c.loop_end != 0 ? static_cast<double>(c.loop_start) : 0.0;
    if (slot.position >= end) {
      if (!slot.loop) {
        slot.clip.reset();
        continue;
      }
      slot.position = ls + std::fmod(slot.position - end, end - ls);
    }
    const std::uint64_t i = static_cast<std::uint64_t>(slot.position);
    const float frac = static_cast<float>(slot.position - static_cast<double>(i));
    const std::uint64_t j = slot.loop && static_cast<double>(i + 1) >= end ? static_cast<std::uint64_t>(ls)
                                                                          : std::min(i + 1, count - 1);
    const std::uint64_t n = c.channels, second = c.channels == 2 ? 1 : 0;
    const float g = slot.gain * slot.volume;
    const float l0 = c.samples[i * n], l1 = c.samples[j * n];
    const float r0 = c.samples[i * n + second], r1 = c.samples[j * n + second];
    float a = (l0 + (l1 - l0) * frac) * g, b = (r0 + (r1 - r0) * frac) * g;
    if (mono && (s == 0 || s == 1)) a = b = (a + b) * 0.5f;
    if (mono && s == 7) b = a;
    left += a * slot.left_gain;
    right += b * slot.right_gain;
    slot.position += static_cast<double>(c.sample_rate) / 48000.0;
    slot.elapsed += static_cast<double>(c.sample_rate) / 48000.0;
    if (!slot.loop) slot.elapsed = std::min(slot.elapsed, static_cast<double>(count));
  }
  out[0] = static_cast<std::int16_t>(std::clamp(left, -32768.0f, 32767.0f));
  out[1] = static_cast<std::int16_t>(std::clamp(right, -32768.0f, 32767.0f));
}

// Rates below, at and above the output rate, mono and stereo clips, loops
// with and without loop points, a gain ramp, a slot whose elapsed count has
// parted from its position, elapsed counts crossing powers of two, in stereo
// and in mono mode: the mixer gives the
// very samples, positions and elapsed counts of the plain frame loop.
TEST(SoundMixer, HostSlotRunsMatchThePlainFrameLoop) {
  struct Play {
    std::uint32_t slot, rate, channels;
    bool loop;
    std::uint64_t loop_start, loop_end;
  };
  const Play plays[] = {{0, 22050, 2, true, 0, 0},   {1, 44100, 1, false, 0, 0},   {5, 48000, 2, false, 0, 0},
                        {7, 44100, 2, false, 0, 0},  {13, 96000, 2, true, 40, 900}, {20, 11025, 1, false, 10, 500},
                        {30, 32000, 1, false, 0, 0}, {31, 8000, 2, true, 0, 0}};
  for (const std::int32_t mode : {0, 1}) {
    SCOPED_TRACE(mode == 0 ? "stereo" : "mono");
    GameSound s("", "");
    s.sound_mode = mode;
    for (const Play& p : plays) {
      auto clip = std::make_shared<PcmClip>();
      clip->sample_rate = p.rate;
      clip->channels = p.channels;
      clip->loop_start = p.loop_start;
      clip->loop_end = p.loop_end;
      for (std::uint32_t k = 0; k < 1000 * p.channels; ++k)
        clip->samples.push_back(static_cast<std::int16_t>((k * 7919 + p.slot * 131) % 16001 - 8000));
      clip->pan = 40 + static_cast<std::int32_t>(p.slot);
      orvek::sound_play_clip(s, p.slot, clip, 0.37f, p.loop);
    }
    s.audio_slots[5].gain_target = 0.3f;
    s.audio_slots[5].gain_frames = 500;
    s.audio_slots[30].position = 10.25;
    s.audio_slots[30].elapsed = 3;
    // Looping slots whose elapsed counts cross a power of two on the way.
    s.audio_slots[0].elapsed = 65535.3;
    s.audio_slots[13].elapsed = 1048575.75;
    std::vector<AudioSlot> plain(s.audio_slots.begin(), s.audio_slots.end());
    std::vector<std::int16_t> ours;
    for (const std::uint32_t n : {1u, 7u, 200u, 1600u, 3u, 2189u}) {
      const std::vector<std::int16_t> part = mix(s, n);
      ours.insert(ours.end(), part.begin(), part.end());
    }
    std::vector<std::int16_t> theirs(ours.size());
    for (std::size_t f = 0; f < ours.size() / 2; ++f) mixer_reference_frame(plain, mode == 1, &theirs[2 * f]);
    EXPECT_EQ(ours, theirs);
    for (const Play& p : plays) {
      SCOPED_TRACE(p.slot);
      const AudioSlot& slot = s.audio_slots[p.slot];
      EXPECT_EQ(static_cast<bool>(slot.clip), static_cast<bool>(plain[p.slot].clip));
      EXPECT_EQ(slot.position, plain[p.slot].position);
      EXPECT_EQ(slot.elapsed, plain[p.slot].elapsed);
      EXPECT_EQ(slot.gain, plain[p.slot].gain);
    }
  }
}

}  // namespace
