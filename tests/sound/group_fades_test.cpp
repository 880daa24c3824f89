#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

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

}  // namespace
