/*
 * Exercises how voices are handed out, stolen, keyed on and off, and reclaimed on a two-core
 * driver. A voice index moves from its core's free list to pending at note-on, to playing in
 * synth_apply_keys, and back to free when it is freed early or falls silent after key-up. Indexes
 * 0 to 23 belong to core 0 and 24 to 47 to core 1. Steals choose by steal_keys, a cached summary
 * of each voice's fields, so code that writes those fields by hand has to call
 * synth_refresh_steal_key before stealing. The slow_ functions redo the choice from the fields and
 * serve as the reference for random states.
 */
#include "sound/voice_allocation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "sound/sound_driver.h"

namespace {

using orvek::PcmClip;
using orvek::SoundDriver;

// Attribute 3 leaves the core open; 0x23 ties the note to core 1.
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
  // The new voice is only pending after this; it starts when synth_apply_keys runs.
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
  // Preference 2 means core 1 only, 1 means core 0 only, and 0 takes the core with more free
  // voices.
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
  // Core 0 still has 24 free voices, but preference 2 may not touch them.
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
  // Flag bits 0x200 mean held, 0x100 sustained, neither key up; the lowest goes first if its
  // priority is not above the new note's. In the fifth case the key-up voice has priority 20
  // against 10, so it is passed over and the held voice with priority 10 is taken.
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
      // The fields were written directly, so the cached key must be rebuilt before the steal reads
      // it.
      orvek::synth_refresh_steal_key(d, voices[k]);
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
  // No audio is mixed here, so the test sets the envelope level by hand.
  d.spu_voices[voice].envelope.level = 0x7000;
  orvek::synth_note_off(d, 10, 0, 60, 255);
  orvek::synth_apply_keys(d);  // into release
  EXPECT_EQ(d.spu_voices[voice].envelope.phase, orvek::kEnvelopeRelease);
  // The voice is taken again for a new note: it stays pending while loud.
  orvek::synth_free_voice(d, voice);
  // Freeing put the voice at the front, where it would be reused last; moving it to the back makes
  // the next note take it.
  d.free_voices[0].erase(std::find(d.free_voices[0].begin(), d.free_voices[0].end(), voice));
  d.free_voices[0].push_back(voice);
  play(d, synth_clip(1), 1);
  ASSERT_EQ(d.pending_voices[0].front(), voice);
  orvek::synth_apply_keys(d);
  // At level 0x7000 the old release is still loud, so the new note must wait; at 999 it may start.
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
  // Key up alone is not enough: at level 5000 the voice stays in the playing list.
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
  // The queue stood at {61, 60}; key 60 is last in it and makes room for 62, giving {62, 61}.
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

// The steals as the voices' own fields decide them, one voice at a time:
// the judge of the steal keys.
std::int32_t slow_steal_playing(const SoundDriver& d, std::uint32_t priority, std::uint32_t preference) {
  // The start values act as a voice to beat: a voice of class 0x300 has to undercut the new
  // priority, or equal it with envx below 0xffff.
  std::uint32_t best_class = 0x300, best_priority = priority, best_envx = 0xffff;
  std::int32_t winner = -1;
  // Core 1 comes first and ties do not replace the winner, so equal voices on both cores resolve
  // to core 1.
  for (const std::uint32_t core : {1u, 0u}) {
    // Preferences other than 1 and 2 search both cores.
    if (core == 1 ? preference == 1 : preference == 2) continue;
    const orvek::VoiceQueue& list = d.playing_voices[core];
    // Testing k before the decrement lets the unsigned index walk from back to front and stop at
    // once on an empty list.
    for (std::size_t k = list.size(); k-- > 0;) {
      const orvek::SynthVoice& s = d.synth_voices[static_cast<std::size_t>(list[k])];
      if (s.free_mark != 0) continue;
      const std::uint32_t voice_class = s.flags & 0x300u;
      // A lower class is measured against the new note's priority, not the best so far: with 10
      // asked, a key-up voice of priority 9 replaces a held one of priority 3.
      const bool take = voice_class < best_class ? s.priority <= priority
                        : voice_class == best_class
                            ? s.priority < best_priority || (s.priority == best_priority && s.envx < best_envx)
                            : false;
      if (!take) continue;
      best_class = voice_class;
      best_priority = s.priority;
      best_envx = s.envx;
      winner = list[k];
    }
  }
  return winner;
}

std::int32_t slow_steal_pending(const SoundDriver& d, std::uint32_t priority, std::uint32_t preference) {
  std::int32_t winner = -1;
  std::uint32_t lowest = priority;
  for (const std::uint32_t core : {1u, 0u}) {
    if (core == 1 ? preference == 1 : preference == 2) continue;
    const orvek::VoiceQueue& list = d.pending_voices[core];
    for (std::size_t k = list.size(); k-- > 0;) {
      const orvek::SynthVoice& s = d.synth_voices[static_cast<std::size_t>(list[k])];
      if (s.free_mark != 0) continue;
      // Class and envelope do not count here. The first match may equal the new priority, later
      // ones must be strictly lower: with 5 asked, priorities 5, 5, 4 from the back give the first
      // 5, then the 4.
      if (s.priority < lowest || (winner < 0 && s.priority <= lowest)) {
        lowest = s.priority;
        winner = list[k];
      }
    }
  }
  return winner;
}

// Every voice's steal key as its fields give it.
bool steal_keys_in_step(const SoundDriver& d) {
  for (std::size_t v = 0; v < d.synth_voices.size(); ++v)
    if (d.steal_keys[v] != orvek::synth_steal_key(d.synth_voices[v])) return false;
  return true;
}

// On random voice states (lists, flags, priorities, envx, free marks, with
// many ties) the steals through the keys take the voices the fields take.
TEST(VoiceAllocation, StealKeysChooseAsTheVoicesFieldsDo) {
  std::mt19937 rng(81);
  for (int round = 0; round < 3000; ++round) {
    SoundDriver d;
    // A new driver lists every voice as free; clearing that lets the loop put each voice in
    // exactly one list.
    for (std::uint32_t core = 0; core < 2; ++core) d.free_voices[core].clear();
    for (std::int32_t v = 0; v < 48; ++v) {
      orvek::SynthVoice& s = d.synth_voices[static_cast<std::size_t>(v)];
      const std::uint32_t list = rng() % 3;
      (list == 0 ? d.free_voices : list == 1 ? d.pending_voices : d.playing_voices)[s.core].push_back(v);
      s.list_state = static_cast<std::int32_t>(list);
      s.free_mark = rng() % 5 == 0 ? 255 : 0;
      s.flags = static_cast<std::uint16_t>((rng() % 4) << 8 | (rng() % 2) * orvek::kVoiceKeyOnPending);
      // The narrow ranges force ties, and 0xffff covers the top of the 16-bit field.
      s.priority = static_cast<std::uint16_t>(rng() % 8 == 0 ? 0xffff : rng() % 6);
      s.envx = static_cast<std::uint16_t>(rng() % 4 == 0 ? 0xffff : rng() % 3);
      orvek::synth_refresh_steal_key(d, v);
    }
    // About one round in ten asks with a priority above 16 bits, which no voice can reach.
    const std::uint32_t priority = rng() % 10 == 0 ? 0x10000 + rng() % 3 : rng() % 7;
    const std::uint32_t preference = rng() % 4;
    const std::int32_t playing = slow_steal_playing(d, priority, preference);
    // Both answers are worked out before the steals, since stealing changes the driver.
    const std::int32_t pending = slow_steal_pending(d, priority, preference);
    SoundDriver& fast = d;
    ASSERT_EQ(orvek::synth_steal_playing_voice(fast, priority, preference), playing) << "round " << round;
    ASSERT_EQ(orvek::synth_steal_pending_voice(fast, priority, preference), pending) << "round " << round;
    ASSERT_TRUE(steal_keys_in_step(fast)) << "round " << round;
  }
}

// Notes that start, sustain, end, steal and finish keep every key in step.
TEST(VoiceAllocation, StealKeysStayInStepThroughNotes) {
  SoundDriver d;
  std::mt19937 rng(5);
  for (int n = 0; n < 4000; ++n) {
    // Few channels and keys, 40 to 51, so that random note-offs often hit a sounding note.
    const std::uint32_t channel = rng() % 4, key = 40 + rng() % 12;
    switch (rng() % 6) {
      case 0:
      case 1:
        play(d, synth_clip(static_cast<std::uint8_t>(rng() % 4), rng() % 2 ? 0x03 : 0x23), channel, key);
        break;
      case 2:
        orvek::synth_note_off(d, 10, channel, key, 255);
        break;
      case 3:
        orvek::synth_sustain(d, 10, channel, rng() % 2 ? 127 : 0);
        break;
      case 4:
        orvek::synth_apply_keys(d);
        // Level 0 lets a later reclaim finish a voice whose key is up; 2000 keeps it sounding.
        for (auto& voice : d.spu_voices) voice.envelope.level = static_cast<std::int32_t>(rng() % 3 == 0 ? 0 : 2000);
        break;
      default:
        orvek::synth_reclaim_and_update(d);
        break;
    }
    ASSERT_TRUE(steal_keys_in_step(d)) << "step " << n;
  }
}

}  // namespace
