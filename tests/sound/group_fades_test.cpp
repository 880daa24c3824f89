#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/expect.h"
#include "sound/game_sound.h"

namespace {

using orvek::GameSound;
using orvek::kFirstMidiRamp;
using orvek::kFirstStreamRamp;
using orvek::kRampFalling;
using orvek::kRampIdle;
using orvek::kRampRising;

TEST(GroupFades, TheDoorFadesItsGroupsOutOverOneSecond) {
  GameSound sound("", "");
  sound.music_change_flags = 8;
  sound.background_flags = {1, 0, 0};
  sound.voice_window = {1, 2};
  orvek::sound_door_fade_out(sound);
  EXPECT_EQ(sound.music_change_flags, 0);
  // 0xA3 | 0x40 | 8: the object pair, the enemy voices, handle 0, the
  // windows (handle 3; handles 7 and 6), both streams; handle 1 stays.
  for (const std::uint32_t voice : {4u, 5u, 18u, 23u}) {
    EXPECT_EQ(sound.ramps[voice].level_state, kRampFalling) << voice;
    EXPECT_EQ(sound.ramps[voice].level_ticks, 60) << voice;
    EXPECT_EQ(sound.ramps[voice].level_target, -127) << voice;
  }
  for (const std::uint32_t h : {0u, 3u, 6u, 7u}) EXPECT_EQ(sound.ramps[kFirstMidiRamp + h].level_state, kRampFalling) << h;
  for (const std::uint32_t h : {1u, 4u, 5u}) EXPECT_EQ(sound.ramps[kFirstMidiRamp + h].level_state, kRampIdle) << h;
  EXPECT_EQ(sound.ramps[kFirstStreamRamp].level_state, kRampFalling);
  EXPECT_EQ(sound.ramps[kFirstStreamRamp + 1].level_state, kRampFalling);

  // The fade in: the enemy voices from -127 to 0; an object window handle
  // to -64 over the unhalved steps; the music to its remembered level.
  sound.saved_music_levels[0] = -20;
  orvek::sound_group_fade(sound, kRampRising, 0x62, 120);
  EXPECT_EQ(sound.ramps[18].level, -127);
  EXPECT_EQ(sound.ramps[18].level_target, 0);
  EXPECT_EQ(sound.ramps[18].level_ticks, 21);
  const orvek::LevelRamp& window = sound.ramps[kFirstMidiRamp + 3];
  EXPECT_EQ(window.level_target, -64);
  EXPECT_EQ(window.level_ticks, 42);
  EXPECT_EQ(window.level_state, kRampRising);
  EXPECT_EQ(sound.ramps[kFirstStreamRamp].level_target, -20);
}

TEST(GroupFades, EnemyAndRoomObjectVoicesStop) {
  GameSound sound("", "");
  sound.enemy_voice_requests[2].active = 1;
  sound.ramps[20].level = -10.5f;
  orvek::sound_fade_enemy_voices(sound);
  EXPECT_EQ(sound.ramps[20].level, -10);
  EXPECT_EQ(sound.ramps[20].level_target, -127);
  EXPECT_EQ(sound.ramps[20].level_ticks, 30);
  EXPECT_EQ(sound.ramps[20].level_state, kRampFalling);
  EXPECT_EQ(sound.enemy_voice_requests[2].active, 0);
  EXPECT_EQ(sound.ramps[19].level_state, kRampIdle);  // stopped at once instead
  try {
    orvek::sound_stop_enemy_slot(sound, 6);
    ADD_FAILURE() << "slot 6 taken";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "enemy sound slot outside original six voices");
  }
  // A room object sound outside the window is left alone, and the answer is true.
  EXPECT_TRUE(orvek::sound_stop_room_object_se(sound, 5));
  EXPECT_TRUE(orvek::sound_stop_room_object_se(sound, 2));
}

std::shared_ptr<orvek::PcmClip> fades_looping_clip() {
  auto clip = std::make_shared<orvek::PcmClip>();
  clip->sample_rate = 48000;
  clip->channels = 1;
  clip->samples.assign(4800, 1000);
  clip->loop_end = 4800;
  return clip;
}

// The types and players (or ports) of the requests queued so far.
std::vector<std::pair<int, std::uint32_t>> fades_queued(const GameSound& sound) {
  std::vector<std::pair<int, std::uint32_t>> out;
  for (const orvek::SoundDriverRequest& r : sound.driver.incoming_requests) out.emplace_back(r.type, r.a);
  return out;
}

TEST(GroupFades, FadeOutAllTakesItsStepsAsTheyAre) {
  // The music over 100 steps (not a packed time): silent at the 100th step,
  // freed at the one after; the BGM is forgotten.
  GameSound sound("", "");
  orvek::sound_play_clip(sound, 0, fades_looping_clip(), 1, true);
  orvek::sound_play_clip(sound, 1, fades_looping_clip(), 1, true);
  sound.ramps[kFirstStreamRamp].level = -26.75f;
  sound.bgm_number = 3;
  sound.bgm_level = -25;
  sound.music_change_flags = 8;
  sound.sound_fade_out_all(true, false, 100);
  const orvek::LevelRamp& music = sound.ramps[kFirstStreamRamp];
  EXPECT_EQ(music.level, -26);  // cut to a whole number
  EXPECT_FLOAT_EQ(music.level_step, 101.0f / 100);
  EXPECT_EQ(music.level_state, kRampRising);
  EXPECT_EQ(sound.bgm_number, -1);
  EXPECT_EQ(sound.bgm_level, -127);
  EXPECT_EQ(sound.music_change_flags, 0);
  for (int step = 0; step < 100; ++step) orvek::sound_ramp_step(sound);
  EXPECT_TRUE(sound.audio_slots[0].clip);
  EXPECT_NEAR(music.level, -127, 1e-3);
  orvek::sound_ramp_step(sound);
  EXPECT_FALSE(sound.audio_slots[0].clip);
  EXPECT_FALSE(sound.audio_slots[1].clip);

  // Without steps the streams stop at once.
  orvek::sound_play_clip(sound, 0, fades_looping_clip(), 1, true);
  sound.sound_fade_out_all(true, false, 0);
  EXPECT_FALSE(sound.audio_slots[0].clip);
}

TEST(GroupFades, FadeOutAllOfEverythingReachesEverySlotAndHandle) {
  struct Case {
    std::int32_t steps;
    bool stops;  // stop requests at once instead of ramps
  };
  for (const Case c : {Case{30, false}, Case{0, true}}) {
    GameSound sound("", "");
    sound.se_slots[0].driver_voice = 2;  // SE slot 0 holds port slot 2 of bank 0
    sound.object_requests[4].code = 9;
    sound.object_requests[4].window_slot = 1;
    sound.object_requests[4].x = 5;
    sound.object_request_count = 3;
    sound.object_voices[1].active = 1;
    sound.background_programs = {0x305, 0x301, 0x302};
    sound.background_flags = {3, 2, 1};
    sound.driver.incoming_requests.clear();
    sound.sound_fade_out_all(false, true, c.steps);
    for (std::uint32_t slot = 0; slot < orvek::kSeSlots; ++slot) {
      const orvek::LevelRamp& ramp = sound.ramps[static_cast<std::size_t>(orvek::se_slot_voice(slot))];
      EXPECT_EQ(ramp.level_state != kRampIdle, !c.stops) << slot;
      if (!c.stops) {
        EXPECT_EQ(ramp.level_ticks, 30) << slot;
      }
    }
    for (std::uint32_t h = 0; h < orvek::kMidiHandles; ++h) {
      const orvek::LevelRamp& ramp = sound.ramps[kFirstMidiRamp + h];
      EXPECT_EQ(ramp.level_state != kRampIdle, !c.stops) << h;
      if (!c.stops) {
        EXPECT_EQ(ramp.level_target, -127) << h;
      }
    }
    if (c.stops) {
      // SE slot 0's port slot, then the handles' players through their
      // voices: handle 5's voice 10 is SE slot 10's, which holds no port slot.
      std::vector<std::pair<int, std::uint32_t>> expected = {{2, 0}};
      for (const std::uint32_t player : {0u, 1u, 2u, 3u, 4u, 6u, 7u}) expected.emplace_back(5, player);
      EXPECT_EQ(fades_queued(sound), expected);
    } else {
      EXPECT_TRUE(sound.driver.incoming_requests.empty());
    }
    EXPECT_EQ(sound.object_requests[4].code, 0);
    EXPECT_EQ(sound.object_requests[4].window_slot, -1);
    EXPECT_EQ(sound.object_requests[4].x, 0);
    EXPECT_EQ(sound.object_request_count, 0);
    EXPECT_EQ(sound.object_voices[1].active, 0);
    EXPECT_EQ(sound.background_programs, (std::array<std::int32_t, 3>{-1, -1, 0x302}));
    EXPECT_EQ(sound.background_flags, (std::array<std::int32_t, 3>{0, 2, 1}));
    // The music is left alone.
    EXPECT_EQ(sound.ramps[kFirstStreamRamp].level_state, kRampIdle);
  }
}

TEST(GroupFades, HostFadesWindowsAndTheMonoFold) {
  // A stream's host fade over 30 ticks frees its slot on the 48000th frame.
  GameSound sound("", "");
  orvek::sound_play_clip(sound, 0, fades_looping_clip(), 1, true);
  orvek::sound_host_fade(sound, 0, 30);
  std::vector<std::int16_t> out;
  orvek::sound_mix_frames(sound, out, 47999);
  EXPECT_TRUE(sound.audio_slots[0].clip);
  orvek::sound_mix_frames(sound, out, 1);
  EXPECT_FALSE(sound.audio_slots[0].clip);

  // Voice 28 while the BGM handle plays on player 9: the earlier BGM
  // sequence of player 8 stops, not the current one.
  sound.midi_handles[2].driver_voice = 9;
  sound.driver.incoming_requests.clear();
  orvek::sound_host_fade(sound, 28, 0);
  EXPECT_EQ(fades_queued(sound), (std::vector<std::pair<int, std::uint32_t>>{{5, 8}}));

  // The voice window falls back to 1 and 4 when it does not fit.
  struct Window {
    std::uint32_t first, count;
    std::array<std::int32_t, 2> kept;
  };
  for (const Window w : {Window{3, 3, {1, 4}}, Window{4, 0, {1, 4}}, Window{2, 3, {2, 3}}, Window{0, 5, {0, 5}}}) {
    orvek::sound_set_voice_window(sound, w.first, w.count);
    EXPECT_EQ(sound.voice_window, w.kept) << w.first << " " << w.count;
  }

  // Mono: a stereo clip on slot 0 is heard as (L + R) / 2, on slot 7 as its
  // left side, on slot 3 as it is.
  struct Fold {
    std::uint32_t slot;
    std::int16_t left, right;
  };
  for (const Fold f : {Fold{0, 2000, 2000}, Fold{7, 1000, 1000}, Fold{3, 1000, 3000}}) {
    GameSound mono("", "");
    orvek::sound_set_mode(mono, 1);
    auto clip = std::make_shared<orvek::PcmClip>();
    clip->sample_rate = 48000;
    clip->channels = 2;
    for (int n = 0; n < 100; ++n) clip->samples.insert(clip->samples.end(), {1000, 3000});
    orvek::sound_play_clip(mono, f.slot, clip, 1, false);
    mono.audio_slots[f.slot].left_gain = mono.audio_slots[f.slot].right_gain = 1;  // no pan law
    orvek::sound_mix_frames(mono, out, 10);
    EXPECT_EQ(out[10], f.left) << f.slot;
    EXPECT_EQ(out[11], f.right) << f.slot;
  }
}

// The fade step of one SE slot, on its voice's ramp: in from -127 to 0 or
// out from where it is, over the packed time's steps (at least one); the
// per-step ramps then carry the slot's volume byte along and stop the voice
// when it reaches -127.
TEST(GroupFades, AnSeSlotFadesOnItsVoicesRamp) {
  struct Case {
    std::uint32_t slot, voice;
    std::int32_t kind, time;
    float start;
    float level, target;
    std::int32_t ticks;
  };
  const Case cases[] = {
      {13, 15, kRampRising, 400, -20, -127, 0, 60},   // 4 x 30 / 2
      {0, 18, kRampFalling, 150, -20, -20, -127, 30},  // (50 x 6 / 10 + 30) / 2
      {19, 32, kRampFalling, 1, -40, -40, -127, 1},    // 0 steps count as 1
      {7, 7, kRampIdle, 200, -30, -30, -5, 30},        // neither: only the steps, state idle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "slot " << c.slot);
    GameSound s("", "");
    s.ramps[c.voice].level = c.start;
    s.ramps[c.voice].level_target = -5;
    orvek::sound_se_slot_fade(s, c.slot, c.kind, c.time);
    const orvek::LevelRamp& ramp = s.ramps[c.voice];
    EXPECT_EQ(ramp.level, c.level);
    EXPECT_EQ(ramp.level_target, c.target);
    EXPECT_EQ(ramp.level_ticks, c.ticks);
    EXPECT_FLOAT_EQ(ramp.level_step, (c.level - c.target) / static_cast<float>(c.ticks));
    EXPECT_EQ(ramp.level_state, c.kind);
  }
  GameSound s("", "");
  EXPECT_EQ(fixtures::error_of([&s] { orvek::sound_se_slot_fade(s, 20, kRampFalling, 100); }),
            "SE slot outside GsSlotInfoSe[20]");
  for (const orvek::LevelRamp& ramp : s.ramps) EXPECT_EQ(ramp.level_state, kRampIdle);

  // Slot 1 (voice 19) out from -20 over 30 steps: its volume byte falls
  // with the ramp and the end stops the voice.
  s.ramps[19].level = -20;
  orvek::sound_se_slot_fade(s, 1, kRampFalling, 150);
  for (int step = 0; step < 15; ++step) orvek::sound_ramp_step(s);
  EXPECT_EQ(s.se_slots[1].volume, static_cast<std::uint8_t>(static_cast<std::int32_t>(s.ramps[19].level) + 128));
  EXPECT_LT(s.ramps[19].level, -70);
  for (int step = 0; step < 16; ++step) orvek::sound_ramp_step(s);
  EXPECT_EQ(s.ramps[19].level, -127);
  EXPECT_EQ(s.ramps[19].level_state, kRampIdle);
  EXPECT_EQ(s.se_slots[1].volume, 1);
}

// The flag step of one SE slot: the word kept, a fixed level sets the
// voice's level to 0, a fixed pan its pan to 0 and the slot's byte to 64.
TEST(GroupFades, AnSeSlotTakesItsPositionalFlags) {
  GameSound s("", "");
  orvek::sound_set_voice_level(s, 6, -40);
  orvek::sound_set_voice_pan(s, 6, 30);
  orvek::sound_set_voice_pan(s, 20, 30);
  EXPECT_EQ(s.se_slots[2].pan, 79);
  orvek::sound_set_se_slot_3d_flag(s, 2, 4);  // slot 2 plays on voice 20
  EXPECT_EQ(s.se_3d_flags[2], 4);
  EXPECT_EQ(s.ramps[20].pan, 0);
  EXPECT_EQ(s.se_slots[2].pan, 64);
  orvek::sound_set_se_slot_3d_flag(s, 6, 2);  // slot 6 on voice 6: the level only
  EXPECT_EQ(s.se_slots[6].volume, 128);
  EXPECT_EQ(s.se_slots[6].pan, 79);
  EXPECT_EQ(s.ramps[6].pan, 30);
  EXPECT_EQ(fixtures::error_of([&s] { orvek::sound_set_se_slot_3d_flag(s, 20, 2); }), "invalid array<T, N> subscript");
}

}  // namespace
