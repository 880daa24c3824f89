// The positional flags of the sound sources, the object request list, and
// the scripts' level and pan ramps on the sources their flags give up.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "fixtures/expect.h"
#include "sound/game_sound.h"

namespace {

using fixtures::error_of;
using orvek::GameSound;
using orvek::kFirstMidiRamp;
using orvek::kFirstStreamRamp;

// Flag 6 sets both bits that the script commands further down ask for: 2 lets a level ramp
// through, 4 a pan ramp. Setting the flag also puts the source back to neutral at once.
TEST(SourceFlags, EachTypeSetsItsWordsAndFixesLevelAndPanAtOnce) {
  struct Case {
    std::int32_t type, index;
    std::vector<std::uint32_t> se_slots;  // whose words take the value
    std::int32_t handle;                  // whose word takes it, -1 none
  };
  // Room handles count down from the top: type 7 with index 0 is handle 7, and index 4 is handle 7
  // - 4 = 3. Type 0 has one slot, so its index 9 still lands on slot 7.
  const Case cases[] = {
      {0, 9, {7}, -1},        {1, 0, {11, 12}, -1}, {1, 2, {15, 16}, -1}, {2, 0, {6}, -1},
      {3, 0, {8, 9, 19}, -1}, {4, 0, {10}, -1},     {5, 5, {5}, -1},      {6, 2, {}, 2},
      {7, 0, {}, 7},          {7, 4, {}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " index " << c.index);
    GameSound s("", "");
    // Each source first leaves neutral, or the reset could not be seen. Level -40 gives byte 128 -
    // 40 = 88 and pan 30 gives 64 + 30 / 2 = 79, so an untouched source keeps 88 and 79.
    for (std::uint32_t slot = 0; slot < orvek::kSeSlots; ++slot) {
      orvek::sound_set_voice_level(s, static_cast<std::uint32_t>(orvek::se_slot_voice(slot)), -40);
      orvek::sound_set_voice_pan(s, static_cast<std::uint32_t>(orvek::se_slot_voice(slot)), 30);
    }
    for (std::uint32_t h = 0; h < orvek::kMidiHandles; ++h) {
      orvek::sound_set_midi_level(s, h, -40);
      orvek::sound_set_midi_pan(s, h, 30);
    }
    orvek::Set3dSoundFlag(s, c.type, c.index, 6);
    for (std::uint32_t slot = 0; slot < orvek::kSeSlots; ++slot) {
      const bool named = std::find(c.se_slots.begin(), c.se_slots.end(), slot) != c.se_slots.end();
      EXPECT_EQ(s.se_3d_flags[slot], named ? 6 : 0) << slot;
      EXPECT_EQ(s.se_slots[slot].volume, named ? 128 : 88) << slot;  // level 0: byte 128
      EXPECT_EQ(s.se_slots[slot].pan, named ? 64 : 79) << slot;
    }
    for (std::uint32_t h = 0; h < orvek::kMidiHandles; ++h) {
      const bool named = static_cast<std::int32_t>(h) == c.handle;
      EXPECT_EQ(s.midi_3d_flags[h], named ? 6 : 0) << h;
      // A handle's volume tops out at 127, where an SE slot reaches 128 for the same level 0.
      EXPECT_EQ(s.midi_handles[h].volume, named ? 127 : 88) << h;
      // Only a room sound's handle takes the pan.
      EXPECT_EQ(s.midi_handles[h].pan, named && c.type == 7 ? 64 : 79) << h;
    }
  }

  // Type 8 reaches the object window slot that plays the entry; type 10 the
  // music stream, back at the BGM level; type 9 and types above 10 nothing.
  GameSound s("", "");
  // Object voice 1 plays entry 4. Its handle is 3 + 1 = 4, from the voice's place in the window;
  // that it equals the entry number is chance.
  s.object_voices[1] = {0x201, 1, 4};
  orvek::sound_set_midi_level(s, 4, -40);
  orvek::Set3dSoundFlag(s, 8, 4, 2);
  EXPECT_EQ(s.object_requests[4].flags_3d, 2);
  EXPECT_EQ(s.midi_handles[4].volume, 127);
  s.bgm_level = -25;
  orvek::Set3dSoundFlag(s, 10, 0, 4);
  EXPECT_EQ(s.stream_3d_flag, 4);
  EXPECT_EQ(s.ramps[kFirstStreamRamp].level, -25);
  // A type without a source must return quietly; a throw here would fail the test. An index past
  // the range of a known type does throw, as the next loop shows.
  orvek::Set3dSoundFlag(s, 9, 0, 6);
  orvek::Set3dSoundFlag(s, 11, 0, 6);
  orvek::Set3dSoundFlag(s, -1, 0, 6);

  for (const auto& [type, index] : std::vector<std::pair<int, int>>{{5, 6}, {1, 3}, {6, 3}, {7, 5}, {8, 16}, {5, -1}})
    EXPECT_EQ(error_of([&s, type = type, index = index] { orvek::Set3dSoundFlag(s, type, index, 2); }),
              "Set3dSoundFlag slot outside original table")
        << type << " " << index;

  // Clearing: every source, the stream at the BGM level again.
  s.se_3d_flags.fill(6);
  s.midi_3d_flags.fill(6);
  // The count bounds the entry numbers that are cleared: with 2, entry 1 loses its flag and entry
  // 2 keeps it.
  s.object_request_count = 2;
  s.object_requests[1].flags_3d = 6;
  s.object_requests[2].flags_3d = 6;
  s.voice_window = {2, 3};
  s.bgm_level = -30;
  orvek::sound_clear_3d_sound_flags(s);
  // Slots 17 and 18 belong to none of the types, so clearing by type passes them over and they
  // keep their 6.
  EXPECT_EQ(s.se_3d_flags, (std::array<std::int32_t, orvek::kSeSlots>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                       0, 0, 6, 6, 0}));
  // Handles 0..2 and the first `window first` of 7, 6, 5, 4, 3.
  EXPECT_EQ(s.midi_3d_flags, (std::array<std::int32_t, orvek::kMidiHandles>{0, 0, 0, 6, 6, 6, 0, 0}));
  EXPECT_EQ(s.object_requests[1].flags_3d, 0);
  EXPECT_EQ(s.object_requests[2].flags_3d, 6);  // beyond the count
  EXPECT_EQ(s.ramps[kFirstStreamRamp].level, -30);
  // A window first of 6 asks for room index 5, one past the last valid index 4, so the clear ends
  // in the same error as a direct call with type 7, index 5.
  s.voice_window = {6, 0};
  EXPECT_EQ(error_of([&] { orvek::sound_clear_3d_sound_flags(s); }), "Set3dSoundFlag slot outside original table");
}

// A new entry answers with the count after it was added, so 1 for the first; an entry already
// listed answers with its place counted from 0.
TEST(SourceFlags, TheObjectRequestListKeepsEachEntryOnce) {
  GameSound s("", "");
  EXPECT_EQ(orvek::sound_request_object_se(s, 5, {1, 2, 3}, 0x0F07, 9), 1);
  const orvek::ObjectRequest& five = s.object_requests[5];
  EXPECT_EQ(five.code, 0x207);  // bank 2, bits 12..15 cleared
  EXPECT_EQ(five.value, 9);
  EXPECT_EQ(five.window_slot, -1);
  EXPECT_EQ(five.fresh, 1);
  EXPECT_FLOAT_EQ(five.z, 3);
  EXPECT_EQ(orvek::sound_request_object_se(s, 9, {}, 1, 0), 2);
  EXPECT_EQ(orvek::sound_request_object_se(s, 5, {}, 1, 0), 0);  // already listed: its place
  EXPECT_EQ(orvek::sound_request_object_se(s, 2, {}, 1, 0), 3);
  EXPECT_EQ(s.object_request_count, 3);

  // Removing the first of three moves the other two up; the object voice
  // that played it stops.
  s.object_voices[0] = {0x201, 1, 5};
  // Empties the queue so that the single request found below can only come from the removal.
  s.driver.incoming_requests.clear();
  orvek::sound_clear_object_request(s, 5);
  EXPECT_EQ(s.object_request_count, 2);
  EXPECT_EQ(s.object_request_order[0], 9);
  EXPECT_EQ(s.object_request_order[1], 2);
  // The freed last place goes back to 0. As 0 is also a valid entry number, only the count tells
  // which places are in use.
  EXPECT_EQ(s.object_request_order[2], 0);
  EXPECT_EQ(s.object_requests[5].window_slot, -1);
  ASSERT_EQ(s.driver.incoming_requests.size(), 1u);  // handle 3's player stops
  EXPECT_EQ(s.driver.incoming_requests.front().type, 5);
  orvek::sound_clear_object_request(s, 5);  // not listed: nothing moves
  EXPECT_EQ(s.object_request_count, 2);

  // Entries 9 and 2 are still listed, so the sixteen calls add fourteen and the list ends exactly
  // full.
  for (std::int32_t e = 0; e < 16; ++e) orvek::sound_request_object_se(s, e, {}, 1, 0);
  EXPECT_EQ(s.object_request_count, 16);
  GameSound full("", "");
  for (std::int32_t e = 0; e < 16; ++e) orvek::sound_request_object_se(full, e, {}, 1, 0);
  // Overwriting the last place leaves entry 3 listed twice and entry 15 not at all. The search for
  // 15 then fails while the count is already 16, the one way to reach the overflow with a valid
  // entry number.
  full.object_request_order[15] = 3;  // entry 15 lost its place: a 17th
  EXPECT_EQ(error_of([&] { orvek::sound_request_object_se(full, 15, {}, 1, 0); }), "ObjectReqList overflow");
  EXPECT_EQ(error_of([&] { orvek::sound_request_object_se(s, 16, {}, 1, 0); }), "invalid array<T, N> subscript");
  EXPECT_EQ(error_of([&] { orvek::sound_clear_object_request(s, 16); }), "invalid array<T, N> subscript");
}

// The arguments are type, index, start, target and ticks. The answer tells whether the source
// exists, not whether it moved: a missing flag still answers true.
TEST(SourceFlags, ScriptRampsNeedTheirFlags) {
  GameSound s("", "");
  // Level: without the flag nothing moves and the answer is true.
  EXPECT_TRUE(orvek::sound_voice_slot_command(s, 0, 0, -10, -60, 20));
  EXPECT_EQ(s.ramps[7].level_state, orvek::kRampIdle);
  // Only the first of the two slots of type 1, index 1 gets the flag, yet both voices ramp: the
  // first slot's flag decides for the group.
  s.se_3d_flags[13] = 2;
  EXPECT_TRUE(orvek::sound_voice_slot_command(s, 1, 1, -10, -60, 20));
  for (const std::uint32_t voice : {14u, 15u}) {
    EXPECT_EQ(s.ramps[voice].level, -10) << voice;
    EXPECT_EQ(s.ramps[voice].level_target, -60) << voice;
    EXPECT_EQ(s.ramps[voice].level_ticks, 20) << voice;
  }
  // Type 7, index 2 is handle 7 - 2 = 5.
  s.midi_3d_flags[5] = 2;
  EXPECT_TRUE(orvek::sound_voice_slot_command(s, 7, 2, -1, -50, 10));
  EXPECT_EQ(s.ramps[kFirstMidiRamp + 5].level_target, -50);
  s.object_requests[3].flags_3d = 2;
  EXPECT_TRUE(orvek::sound_voice_slot_command(s, 8, 3, -5, -90, 12));
  // An object entry stores its ramp in its own record, and bit 8 marks a stored level ramp; bit 16
  // does the same for pan below.
  EXPECT_EQ(s.object_requests[3].flags_3d, 2 | 8);
  EXPECT_EQ(s.object_requests[3].level_to, -90);
  s.stream_3d_flag = 2;
  s.ramps[kFirstStreamRamp].level = -20;
  EXPECT_TRUE(orvek::sound_voice_slot_command(s, 10, 0, -1, -60, 8));
  // The stream ramps from its present level and not from the start passed in: (-20 + 60) / 8 = 5,
  // where a start of -1 would give 7.375. A step is start minus target over ticks, so a falling
  // ramp has a positive step.
  EXPECT_FLOAT_EQ(s.ramps[kFirstStreamRamp].level_step, 5);
  EXPECT_EQ(s.ramps[kFirstStreamRamp].level_state, 1);
  struct Refused {
    std::int32_t type, index;
  };
  for (const Refused r : {Refused{1, 3}, Refused{5, 6}, Refused{6, 3}, Refused{7, 5}, Refused{8, 16}, Refused{9, 0},
                          Refused{11, 0}})
    EXPECT_FALSE(orvek::sound_voice_slot_command(s, r.type, r.index, 0, 0, 1)) << r.type << " " << r.index;

  // Pan: the SE slots' ramps, the room handles', the entry's stored ramp.
  EXPECT_TRUE(orvek::sound_se_slot_command(s, 8, 2, 10, 20, 5));
  EXPECT_EQ(s.object_requests[2].flags_3d, 0);  // no pan flag: nothing stored
  s.se_3d_flags[8] = 4;
  EXPECT_TRUE(orvek::sound_se_slot_command(s, 3, 0, -40, 40, 8));
  // Ramps are indexed by voice and not by slot, hence the conversion. Slot 8 alone carries the
  // flag, but all three slots of type 3 move, each with the step (-40 - 40) / 8 = -10.
  for (const std::uint32_t slot : {8u, 9u, 19u}) {
    const orvek::LevelRamp& ramp = s.ramps[static_cast<std::size_t>(orvek::se_slot_voice(slot))];
    EXPECT_EQ(ramp.pan_target, 40) << slot;
    EXPECT_EQ(ramp.pan_step, -10) << slot;
  }
  s.object_requests[2].flags_3d = 4;
  EXPECT_TRUE(orvek::sound_se_slot_command(s, 8, 2, 10, 20, 5));
  EXPECT_EQ(s.object_requests[2].flags_3d, 4 | 16);
  EXPECT_EQ(s.object_requests[2].pan_ticks, 5);
  for (const Refused r : {Refused{1, 3}, Refused{5, 6}, Refused{7, 5}, Refused{8, 16}})
    EXPECT_FALSE(orvek::sound_se_slot_command(s, r.type, r.index, 0, 0, 1)) << r.type << " " << r.index;
  // Types without a pan ramp answer true here, while the level command refuses types 9 and 11 with
  // false.
  for (const std::int32_t type : {6, 9, 10, 11}) EXPECT_TRUE(orvek::sound_se_slot_command(s, type, 0, 0, 0, 1)) << type;
}

}  // namespace
