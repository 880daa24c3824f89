// The per-frame scheduling of the enemy voices and of the object requests.
#include <gtest/gtest.h>

#include <vector>

#include "sound/game_sound.h"

namespace {

using orvek::GameSound;

// An enemy's pending request A of `code` at a distance with a priority.
void schedulers_pending(GameSound& s, std::uint32_t enemy, std::int32_t code, float distance, std::uint8_t priority,
                        bool start = true) {
  orvek::EnemyInfo& info = s.enemy_info[enemy];
  info.code_a = code;
  info.a_pending = 1;
  info.start_a = start ? 1 : 0;
  info.distance = distance;
  info.priority = priority;
}

// An enemy voice record that stays active: its voice counts as sounding.
void schedulers_sounding(GameSound& s, std::uint32_t k, std::int32_t enemy, std::int32_t code) {
  s.enemy_voice_requests[k] = {1, enemy, code, 0};
  s.se_slots[k].state = orvek::kSlotStartRequested;
}

std::vector<std::int32_t> schedulers_enemies(const GameSound& s) {
  std::vector<std::int32_t> out;
  for (const orvek::EnemyVoiceRequest& r : s.enemy_voice_requests) out.push_back(r.active ? r.enemy : -1);
  return out;
}

TEST(SoundSchedulers, EnemyVoicesGoByPriorityDistanceAndLimits) {
  struct Case {
    const char* name;
    void (*setup)(GameSound&);
    std::vector<std::int32_t> enemies;  // per enemy voice record, -1 inactive
  };
  const Case cases[] = {
      {"seven codes: the nearest six, in order; the farthest dropped",
       [](GameSound& s) {
         for (std::uint32_t e = 0; e < 7; ++e) schedulers_pending(s, e, 0x300 + static_cast<std::int32_t>(e), 7.0f - e, 0);
       },
       {6, 5, 4, 3, 2, 1}},
      {"an instance limit of 2 blocks a third start, never a move",
       [](GameSound& s) {
         schedulers_sounding(s, 0, 10, 0x2301);
         schedulers_sounding(s, 1, 11, 0x2301);
         schedulers_pending(s, 12, 0x2301, 1, 0);
         schedulers_pending(s, 13, 0x2301, 2, 0, false);
       },
       {10, 11, 13, -1, -1, -1}},
      {"an enemy keeps its kind-0 record",
       [](GameSound& s) {
         schedulers_sounding(s, 2, 5, 0x301);
         schedulers_pending(s, 5, 0x302, 1, 0);
       },
       {-1, -1, 5, -1, -1, -1}},
      {"priorities 2 and 1 at 5.0 and 9.0 swap once",
       [](GameSound& s) {
         schedulers_pending(s, 20, 0x301, 5.0f, 2);
         schedulers_pending(s, 21, 0x302, 9.0f, 1);
       },
       {21, 20, -1, -1, -1, -1}},
      {"a voice that stopped frees its record",
       [](GameSound& s) {
         schedulers_sounding(s, 3, 8, 0x301);
         s.se_slots[3].state = orvek::kSlotIdle;
       },
       {-1, -1, -1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameSound s("", "");
    c.setup(s);
    s.sound_update_positional_voices({});
    EXPECT_EQ(schedulers_enemies(s), c.enemies);
    for (const orvek::EnemyInfo& info : s.enemy_info) EXPECT_EQ(info.a_pending, 0);
  }

  // The scheduled enemies' priorities are reset; the occlusion level wraps
  // the volume in 8 bits; a room load holds everything.
  GameSound s("", "");
  schedulers_pending(s, 4, 0x301, 1, 0);
  s.enemy_info[4].volume = 120;
  s.sound_update_positional_voices([](const orvek::NJS_VECTOR&, const orvek::NJS_VECTOR&) { return 10; });
  EXPECT_EQ(s.enemy_info[4].priority, 3);
  EXPECT_EQ(s.enemy_info[4].volume, -126);
  schedulers_pending(s, 6, 0x301, 1, 0);
  s.room_load_hold = 1;
  s.sound_update_positional_voices({});
  EXPECT_EQ(s.enemy_info[6].a_pending, 1);
}

TEST(SoundSchedulers, ObjectRequestsTakeTheObjectWindow) {
  GameSound s("", "");
  s.listener.eye_z = 0;
  orvek::sound_request_object_se(s, 2, {0, 0, 100}, 0x105, 0);
  orvek::sound_request_object_se(s, 7, {0, 0, 50}, 0x106, 0);
  // One object voice (window first 1): the first listed entry starts on it.
  s.sound_update_object_requests({});
  EXPECT_EQ(s.object_voices[0].active, 1);
  EXPECT_EQ(s.object_voices[0].request, 2);
  EXPECT_EQ(s.object_voices[0].code, 0x205);
  EXPECT_EQ(s.object_voices[1].active, 0);
  EXPECT_EQ(s.object_requests[2].fresh, 0);
  EXPECT_EQ(s.object_requests[7].fresh, 1);  // beyond the window: left for later
  const orvek::SoundPlacement at = orvek::sound_position_level(s, {0, 0, 100}, false);
  EXPECT_EQ(s.object_requests[2].level, at.level);
  // The next pass moves it on its handle (3): its level and pan.
  s.sound_update_object_requests({});
  EXPECT_EQ(s.object_requests[2].window_slot, 0);
  EXPECT_EQ(s.midi_handles[3].volume, orvek::sound_handle_volume_byte(static_cast<float>(at.level)));
  // Two voices: the second entry takes the free one.
  s.voice_window[0] = 2;
  s.sound_update_object_requests({});
  EXPECT_EQ(s.object_voices[1].active, 1);
  EXPECT_EQ(s.object_voices[1].request, 7);
}

}  // namespace
