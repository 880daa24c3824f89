#include "sound/voice_allocation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "sound/sound_driver.h"

namespace {

using orvek::PcmClip;
using orvek::SoundDriver;

std::shared_ptr<const PcmClip> synth_clip(std::uint8_t priority, std::uint8_t attribute = 3) {
  auto clip = std::make_shared<PcmClip>();
  clip->sample_rate = 48000;
  clip->channels = 1;
  clip->samples.assign(280, 100);
  clip->synth_voice = 1;
  clip->priority = priority;
  clip->spu_attribute = attribute;
  clip->adsr1 = 0x00FF;
  clip->adsr2 = 0x1FC0;
  return clip;
}

// Starts a note of the clip on unit 10, channel `channel`, and keys it on.
void play(SoundDriver& d, const std::shared_ptr<const PcmClip>& clip, std::uint32_t channel = 0,
          std::uint32_t key = 60) {
  orvek::synth_note_on(d, 10, channel, key, 100, 1, {clip});
}

std::size_t owned(const SoundDriver& d) {
  std::size_t n = 0;
  for (const orvek::SynthVoice& v : d.synth_voices) n += v.free_mark == 0;
  return n;
}

TEST(VoiceAllocation, VoicesComeFromTheBackOfTheFreeList) {
  SoundDriver d;
  for (std::uint32_t core = 0; core < 2; ++core) EXPECT_EQ(d.free_voices[core].size(), 24u);
  EXPECT_EQ(d.spu_voice_peak[0], 0u);
  EXPECT_EQ(d.spu_voice_peak[1], 0u);
  EXPECT_EQ(orvek::synth_alloc_voice(d, 0), 23);  // equal lists: core 0
  EXPECT_EQ(orvek::synth_alloc_voice(d, 0), 47);  // core 0 has fewer now
  EXPECT_EQ(orvek::synth_alloc_voice(d, 2), 46);
  EXPECT_EQ(orvek::synth_alloc_voice(d, 1), 22);
  // A freed voice goes to the front: it is reused last.
  orvek::synth_free_voice(d, 23);
  EXPECT_EQ(d.free_voices[0].front(), 23);
  EXPECT_EQ(orvek::synth_alloc_voice(d, 1), 21);
}

TEST(VoiceAllocation, APreferredCoreIsNeverLeft) {
  SoundDriver d;
  for (int i = 0; i < 24; ++i) play(d, synth_clip(10, 0x23));  // core 1 only
  EXPECT_EQ(d.free_voices[1].size(), 0u);
  EXPECT_EQ(d.spu_voice_peak[1], 24u);
  EXPECT_EQ(orvek::synth_alloc_voice(d, 2), -1);
  // The next note steals on core 1 (a pending voice of its priority), not core 0.
  play(d, synth_clip(10, 0x23), 1);
  EXPECT_EQ(d.free_voices[0].size(), 24u);
  EXPECT_EQ(d.units[10].channels[1].sounding.size(), 1u);
  EXPECT_EQ(d.units[10].channels[1].sounding.front() / 24, 1);
  EXPECT_EQ(d.units[10].channels[0].sounding.size(), 23u);
}

TEST(VoiceAllocation, StealsPreferTheLowerClassThenPriorityThenEnvelope) {
  struct Case {
    const char* name;
    std::uint16_t flags[2];
    std::uint16_t priority[2];
    std::uint16_t envx[2];
    std::uint32_t new_priority;
    std::int32_t stolen;  // index into the two voices, -1 none
  };
  const Case cases[] = {
      {"held, lower note priority", {0x200, 0x200}, {10, 10}, {100, 50}, 5, -1},
      {"held, equal priority: lowest envx", {0x200, 0x200}, {10, 10}, {100, 50}, 10, 1},
      {"key up before held", {0x200, 0x000}, {10, 10}, {0, 900}, 10, 1},
      {"key up before sustained", {0x000, 0x100}, {10, 10}, {900, 0}, 10, 0},
      {"key up of higher priority kept", {0x200, 0x000}, {10, 20}, {0, 0}, 10, 0},
      {"lower priority in the same class", {0x200, 0x200}, {3, 7}, {0, 0}, 10, 0},
  };
  for (const Case& c : cases) {
    SoundDriver d;
    // Two playing voices on core 0 (voices 23 and 22), everything else free.
    const std::int32_t voices[2] = {23, 22};
    for (int k = 0; k < 2; ++k) {
      orvek::SynthVoice& v = d.synth_voices[voices[k]];
      d.free_voices[0].erase(std::find(d.free_voices[0].begin(), d.free_voices[0].end(), voices[k]));
      d.playing_voices[0].push_front(voices[k]);
      v.list_state = orvek::kVoicePlaying;
      v.free_mark = 0;
      v.flags = c.flags[k];
      v.priority = c.priority[k];
      v.envx = c.envx[k];
    }
    const std::int32_t got = orvek::synth_steal_playing_voice(d, c.new_priority, 1);
    EXPECT_EQ(got, c.stolen < 0 ? -1 : voices[c.stolen]) << c.name;
    if (got >= 0) {
      EXPECT_EQ(d.synth_voices[got].free_mark, 255) << c.name;
      EXPECT_EQ(d.key_off_mask[0], 1u << (got % 24)) << c.name;
      EXPECT_EQ(d.playing_voices[0].size(), 1u) << c.name;
    }
  }
}

TEST(VoiceAllocation, ANoteOffBeforeKeyOnFreesTheVoiceSilently) {
  SoundDriver d;
  play(d, synth_clip(1));
  ASSERT_EQ(d.pending_voices[0].size(), 1u);
  const std::int32_t voice = d.pending_voices[0].front();
  orvek::synth_note_off(d, 10, 0, 60, 255);
  EXPECT_TRUE(d.pending_voices[0].empty());
  EXPECT_EQ(d.free_voices[0].front(), voice);
  EXPECT_EQ(d.key_off_mask[0], 0u);
  EXPECT_EQ(d.units[10].voice_count, 0u);
  orvek::synth_apply_keys(d);
  EXPECT_FALSE(d.spu_voices[voice].clip);
}

TEST(VoiceAllocation, AVoiceKeyedOffLoudWaitsForItsReleaseBeforeTheNextNote) {
  SoundDriver d;
  auto slow = std::make_shared<PcmClip>(*synth_clip(1));
  slow->adsr2 = 0x1FC0 | 20;  // release shift 20: a long release
  play(d, slow);
  orvek::synth_apply_keys(d);
  const std::int32_t voice = d.playing_voices[0].front();
  d.spu_voices[voice].envelope.level = 0x7000;
  orvek::synth_note_off(d, 10, 0, 60, 255);
  orvek::synth_apply_keys(d);  // into release
  EXPECT_EQ(d.spu_voices[voice].envelope.phase, orvek::kEnvelopeRelease);
  // The voice is taken again for a new note: it stays pending while loud.
  orvek::synth_free_voice(d, voice);
  d.free_voices[0].erase(std::find(d.free_voices[0].begin(), d.free_voices[0].end(), voice));
  d.free_voices[0].push_back(voice);
  play(d, synth_clip(1), 1);
  ASSERT_EQ(d.pending_voices[0].front(), voice);
  orvek::synth_apply_keys(d);
  EXPECT_EQ(d.pending_voices[0].size(), 1u);
  d.spu_voices[voice].envelope.level = 999;
  orvek::synth_apply_keys(d);
  EXPECT_TRUE(d.pending_voices[0].empty());
  EXPECT_EQ(d.spu_voices[voice].envelope.phase, orvek::kEnvelopeAttack);
}

TEST(VoiceAllocation, FinishedVoicesReturnAndAFullUnitStealsItsOwn) {
  SoundDriver d;
  play(d, synth_clip(5));
  orvek::synth_apply_keys(d);
  const std::int32_t voice = d.playing_voices[0].front();
  d.spu_voices[voice].envelope.level = 5000;
  // Key up, envelope silent: reclaimed.
  orvek::synth_note_off(d, 10, 0, 60, 255);
  orvek::synth_reclaim_voices(d);
  EXPECT_EQ(d.playing_voices[0].size(), 1u);  // still sounding
  d.spu_voices[voice].envelope.level = 0;
  orvek::synth_reclaim_voices(d);
  EXPECT_TRUE(d.playing_voices[0].empty());
  EXPECT_EQ(d.free_voices[0].front(), voice);
  EXPECT_EQ(owned(d), 0u);

  // A unit at its limit frees one of its own voices before taking another.
  d.units[10].voice_limit = 2;
  play(d, synth_clip(5), 0, 60);
  play(d, synth_clip(5), 0, 61);
  play(d, synth_clip(6), 0, 62);  // the later of equal priorities goes
  EXPECT_EQ(d.units[10].voice_count, 2u);
  EXPECT_EQ(owned(d), 2u);
  std::vector<std::int32_t> keys;
  for (const std::int32_t v : d.units[10].channels[0].sounding) keys.push_back(d.synth_voices[v].key);
  EXPECT_EQ(keys, (std::vector<std::int32_t>{62, 61}));
  // Nothing of a lower or equal priority: the note is dropped.
  play(d, synth_clip(0), 0, 63);
  EXPECT_EQ(d.units[10].voice_count, 2u);
}

}  // namespace
