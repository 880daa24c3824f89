#include <gtest/gtest.h>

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

}  // namespace
