// Music across rooms, the game-over music, voice lines, the movie's hold on
// the streams, and the enemy-slot and room-object sounds of the scripts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "fixtures/sound_bank_bytes.h"
#include "fixtures/sound_bytes.h"
#include "sound/game_sound.h"

namespace {

using fixtures::error_of;
using orvek::GameSound;
using orvek::kFirstStreamRamp;

TEST(MusicRequests, TheNextRoomsMusicWaitsInItsFlags) {
  GameSound s("", "");
  s.bgm_number = 3;
  s.bgm_level = -45;
  orvek::sound_request_adv_music(s, 3, -45);  // the same music: nothing waits
  EXPECT_EQ(s.music_change_flags, 0);
  orvek::sound_request_adv_music(s, 3, -20);
  EXPECT_EQ(s.music_change_flags, 2);
  EXPECT_EQ(s.bgm_level, -20);
  orvek::sound_request_adv_music(s, 6, -9);
  EXPECT_EQ(s.music_change_flags, 8);
  EXPECT_EQ(s.bgm_number, 6);
  EXPECT_EQ(s.bgm_level, -9);
  orvek::sound_stop_adv_music(s);
  EXPECT_EQ(s.music_change_flags, 1);
  EXPECT_EQ(s.bgm_number, -1);
  EXPECT_EQ(s.bgm_level, -127);

  // Stream fades: in to the remembered level, out to silence, packed time.
  s.saved_music_levels[0] = -20;
  s.ramps[kFirstStreamRamp].level = -100;
  orvek::sound_stream_fade(s, 0, orvek::kRampRising, 100);
  EXPECT_EQ(s.ramps[kFirstStreamRamp].level_target, -20);
  EXPECT_EQ(s.ramps[kFirstStreamRamp].level_ticks, 15);
  EXPECT_FLOAT_EQ(s.ramps[kFirstStreamRamp].level_step, -80.0f / 15);
  orvek::sound_stream_fade(s, 3, orvek::kRampFalling, 0);
  EXPECT_EQ(s.ramps[kFirstStreamRamp + 3].level_target, -127);
  EXPECT_EQ(s.ramps[kFirstStreamRamp + 3].level_ticks, 1);
  EXPECT_EQ(error_of([&] { orvek::sound_stream_fade(s, 4, 1, 10); }), "invalid array<T, N> subscript");
}

TEST(MusicRequests, GameOverMusicVoiceLinesAndTheMovie) {
  fixtures::TempDir data;
  const std::vector<std::int16_t> sine = fixtures::tone_samples(400, 32000, 3200, 16384);
  fixtures::write_file(data / "archives/ADV/0010.bin", fixtures::adx_encode(sine, 1, 32000, 0, 3200));
  fixtures::write_file(data / "archives/VOICE1/0004.bin", fixtures::adx_encode(sine, 1, 32000));
  GameSound s(data.path(), "");

  // ADV n + 8 at -45, remembered as the BGM.
  s.sound_play_adv_music(2);
  EXPECT_EQ(s.audio_played.back(), "ADV/0010");
  EXPECT_EQ(s.bgm_number, 10);
  EXPECT_EQ(s.bgm_level, -45);
  EXPECT_TRUE(s.audio_slots[0].loop);
  // A missing file is reported and the screen goes on.
  s.sound_play_adv_music(5);
  ASSERT_FALSE(s.audio_unavailable.empty());
  EXPECT_EQ(s.audio_unavailable.back().rfind("sound_play_adv_music: ", 0), 0u) << s.audio_unavailable.back();
  EXPECT_EQ(s.bgm_number, 10);

  // A voice line at full level, one from behind the listener, one that is
  // missing, and a mode outside the switch.
  EXPECT_TRUE(orvek::PlayVoiceEx2(s, 4, {}, 1, 0));
  EXPECT_EQ(s.audio_played.back(), "VOICE1/0004");
  EXPECT_FLOAT_EQ(s.audio_slots[1].gain, orvek::sound_level_gain(0));
  EXPECT_FALSE(s.audio_slots[1].loop);
  s.room_reverb_depth = 120;  // a depth term the line leaves out
  EXPECT_TRUE(orvek::PlayVoiceEx2(s, 4, {0, 0, 300}, 0, 0));
  const float behind = s.ramps[kFirstStreamRamp + 1].level;
  EXPECT_EQ(behind, static_cast<float>(orvek::sound_position_level(s, {0, 0, 300}, true).level));
  EXPECT_LT(behind, -30);
  EXPECT_FLOAT_EQ(s.audio_slots[1].gain, orvek::sound_level_gain(behind));
  EXPECT_FALSE(orvek::PlayVoiceEx2(s, 7, {}, 1, 0));
  EXPECT_EQ(s.audio_unavailable.back().rfind("VOICE/7: ", 0), 0u) << s.audio_unavailable.back();
  EXPECT_EQ(error_of([&] { orvek::PlayVoiceEx2(s, 4, {}, 3, 0); }), "PlayVoiceEx2 mode outside the original switch");
  EXPECT_TRUE(orvek::PlayVoiceEx2(s, 9, {0, 0, 5}, 2, 0));  // only moves: no file needed

  // The movie takes both streams: they stop, and music is refused until it
  // gives them back with their ramps at rest.
  orvek::sound_open_movie_stream(s);
  EXPECT_FALSE(s.audio_slots[0].clip);
  EXPECT_FALSE(s.audio_slots[1].clip);
  EXPECT_EQ(error_of([&] { orvek::sound_play_bgm(s, 0, 0, -45); }), "ADX stream requested while movie owns the streams");
  s.ramps[kFirstStreamRamp].level_state = orvek::kRampRising;
  orvek::sound_close_movie_stream(s);
  EXPECT_EQ(s.movie_owns_streams, 0);
  EXPECT_EQ(s.ramps[kFirstStreamRamp].level_state, orvek::kRampIdle);
  struct Gain {
    std::int32_t level;
    float volume;
  };
  for (const Gain g : {Gain{0, 32767 / 32768.0f}, Gain{-999, 0}, Gain{-500, 16367 / 32768.0f}}) {
    orvek::sound_set_movie_gain(s, g.level);
    EXPECT_EQ(s.audio_slots[7].volume, g.volume) << g.level;
  }
}

TEST(MusicRequests, EnemySlotAndRoomObjectSounds) {
  GameSound s("", "");
  EXPECT_EQ(error_of([&] { orvek::sound_play_enemy_slot(s, 6, 1, {}); }), "enemy sound slot outside original six voices");
  EXPECT_FALSE(orvek::sound_play_enemy_slot(s, 2, 1, {}));  // SE bank 3 is not loaded
  // A room sound beyond the window, or beyond 4, plays nothing and says true.
  s.voice_window = {1, 2};
  EXPECT_TRUE(orvek::sound_play_room_object_se(s, 3, 1, {}, 1));
  EXPECT_TRUE(orvek::sound_play_room_object_se(s, 5, 1, {}, 1));
  EXPECT_TRUE(s.sequence_unavailable.empty());
  // Inside it, a fixed room sound centres its handle; without sequence file
  // 2 the start is refused.
  orvek::sound_set_midi_pan(s, 5, 30);
  orvek::sound_set_midi_level(s, 5, -40);
  EXPECT_FALSE(orvek::sound_play_room_object_se(s, 2, 0x105, {}, 1));
  EXPECT_EQ(s.midi_handles[5].pan, 64);
  EXPECT_EQ(s.midi_handles[5].volume, 127);
  EXPECT_EQ(s.sequence_unavailable.size(), 1u);
}

}  // namespace
