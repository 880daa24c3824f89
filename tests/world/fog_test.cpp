// The fog table generator's refusals, the World's fog table refresh, the fog a
// cut carries in and the per-frame refresh with its countdown. The table's
// values are cross-checked with numpy (camera_crosscheck.py).
#include <gtest/gtest.h>

#include <limits>

#include "room_world.h"
#include "world/fog_table.h"

namespace {

using namespace orvek;

constexpr float kFogInf = std::numeric_limits<float>::infinity();

// With n at -1 the last entry stays just short of 255, while n at -10 reaches it for the same f.
TEST(FogTable, EdgeValues) {
  FogTable record;
  njGenerateFogTable3(record, -10.0f, -1000.0f);
  EXPECT_EQ(record.table[0], 0.0f);
  EXPECT_EQ(record.table[127], 255.0f);  // beyond c
  EXPECT_EQ(record.density, 1000.0f);
  // 1001 lies between 512 and 1024, where eight significant bits leave steps of 4: 1001 / 4 =
  // 250.25 is cut to 250, and 250 * 4 = 1000.
  njGenerateFogTable3(record, -10.0f, -1001.0f);
  EXPECT_EQ(record.density, 1000.0f);  // cut to eight significant bits
  njGenerateFogTable3(record, -1.0f, -1000.0f);
  EXPECT_EQ(record.table[0], 0.0f);
  EXPECT_NEAR(record.table[127], 253.97f, 0.01f);
  // Here n is larger in magnitude than f, and the density is no longer the 1000 that the same f
  // gave above.
  njGenerateFogTable3(record, -100000.0f, -1000.0f);
  EXPECT_EQ(record.density, 65536.0f);
}

TEST(FogTable, RefusalsLeaveTheRecord) {
  struct Case {
    float n, f;
    const char* error;
  };
  // Either parameter can trip the nonfinite check. Otherwise f must be negative and of a supported
  // size: 0.75 is too small and 4294967296, which is 2^32, too large.
  const Case cases[] = {
      {-10.0f, kFogInf, "fog generation: nonfinite camera parameters"},
      {std::numeric_limits<float>::quiet_NaN(), -10.0f, "fog generation: nonfinite camera parameters"},
      {-10.0f, 0.0f, "fog generation: unsupported density exponent/sign"},
      {-10.0f, 50.0f, "fog generation: unsupported density exponent/sign"},
      {-10.0f, -0.75f, "fog generation: unsupported density exponent/sign"},
      {-10.0f, -4294967296.0f, "fog generation: unsupported density exponent/sign"},
  };
  for (const Case& c : cases) {
    FogTable record;
    // Marker values in the record show that a refusal comes before any of these fields is written.
    record.in_use = 7;
    record.table.fill(3.0f);
    record.density = 9.0f;
    try {
      njGenerateFogTable3(record, c.n, c.f);
      // Reached only if nothing was thrown; the loop still goes on to the other cases.
      ADD_FAILURE() << c.error;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
    EXPECT_EQ(record.in_use, 7);
    EXPECT_EQ(record.table[64], 3.0f);
    EXPECT_EQ(record.density, 9.0f);
  }
}

TEST(FogTable, WorldRefreshReportsEachRefusalOnce) {
  world_test::RoomWorld w;
  w->fog_state.fog_value_a = -10.0f;
  w->fog_state.fog_value_b = -1000.0f;
  w->fog_state.fog_color = 0x123456;
  w->update_fog_table();
  EXPECT_EQ(w->fog_table.in_use, 1);
  EXPECT_EQ(w->fog_state.colour_in_use, 0x123456u);
  // A copy of the accepted table, to show below that a refused refresh keeps the last good one in
  // use.
  const FogTable good = w->fog_table;

  w->fog_state.fog_value_b = 10.0f;
  w->update_fog_table();
  w->update_fog_table();
  w->fog_state.fog_value_b = kFogInf;
  w->update_fog_table();
  EXPECT_EQ(w->fog_table.table, good.table);
  EXPECT_EQ(w->fog_table.in_use, 1);
  // The refresh catches the exception and files its text behind the function's name. diagnostics
  // is a set, so three refusals with two different texts leave two entries.
  EXPECT_EQ(w->diagnostics, (std::set<std::string, std::less<>>{
                                "njGenerateFogTable3: fog generation: nonfinite camera parameters",
                                "njGenerateFogTable3: fog generation: unsupported density exponent/sign"}));
}

TEST(FogTable, OverrideColourUnderTheEventFlag) {
  world_test::RoomWorld w;
  w->fog_state.fog_color = 0x112233;
  w->fog_state.override_colour = 0xAA445566u;
  w->fog_state.fog_value_b = -100.0f;
  w->update_fog_table();
  EXPECT_EQ(w->fog_state.colour_in_use, 0x112233u);  // no interpreter: the room's colour
  w.attach_vm();
  w.bank(5) |= 0x100000;
  w->update_fog_table();
  // The override loses its top byte: 0xAA445566 becomes 0x445566. It needs both an attached
  // interpreter and bit 0x100000 in bank 5.
  EXPECT_EQ(w->fog_state.colour_in_use, 0x445566u);
}

SceneCamera fogged_cut(std::uint16_t flags) {
  SceneCamera cut;
  cut.flags = flags;
  cut.fog_color = 0xFF102030u;
  cut.fog_param_a = -5.0f;
  cut.fog_param_b = -4000.0f;
  cut.fog_byte_a = 0xF0;
  cut.fog_byte_b = 0x10;
  return cut;
}

TEST(CutFog, TakesTheCutsFog) {
  world_test::RoomWorld w;
  w->set_cut_fog(fogged_cut(0x8208), true);
  const FogState& fog = w->fog_state;
  EXPECT_EQ(fog.fog_color, 0x102030u);
  EXPECT_EQ(fog.fog_value_a, -5.0f);
  EXPECT_EQ(fog.fog_value_b, -4000.0f);
  EXPECT_EQ(fog.fog_flags, 0x8208u);
  EXPECT_TRUE(fog.fog_bytes_valid);
  // The byte is read as signed: 0xF0 is 240 - 256 = -16.
  EXPECT_EQ(fog.fog_byte_a, -16);
  EXPECT_EQ(fog.fog_byte_b, 16);
  EXPECT_TRUE(fog.cut_fog_flag);
  // The flags drop from 0x8208 to 0x0008 on the same world, so both booleans must be cleared by
  // the new cut and not just left over.
  w->set_cut_fog(fogged_cut(0x0008), true);
  EXPECT_FALSE(w->fog_state.fog_bytes_valid);
  EXPECT_FALSE(w->fog_state.cut_fog_flag);
}

// The countdown is mode - 3, held at 0 or above, then one less if the cut is applied with the
// shortening bit set. Mode 7 gives 4, or 3 shortened; mode 3 gives 0, then -1, as the floor comes
// before the subtraction.
TEST(CutFog, CountdownAndRefreshRequest) {
  struct Case {
    std::uint16_t flags;
    bool fog_on;
    std::int32_t mode;
    bool apply;
    bool shortened;
    std::int32_t countdown;
  };
  const Case cases[] = {
      {0x8, true, 2, true, false, 0},   // 2 - 3 is negative
      {0x8, true, 7, true, false, 4},   {0x8, true, 7, true, true, 3},  {0x8, true, 7, false, true, 4},
      {0x8, true, 3, true, true, -1},  {0x8, false, 7, true, false, 0}, {0x0, true, 7, true, false, 0},
  };
  for (const Case& c : cases) {
    world_test::RoomWorld w;
    w.attach_vm();
    w.bank(5) = c.fog_on ? 2 : 0;
    w.bank(11) = 0;
    w->cut_fog_mode = c.mode;
    w->room_words[0] = c.shortened ? 0x10 : 0;
    w->set_cut_fog(fogged_cut(c.flags), c.apply);
    EXPECT_EQ(w->fog_state.fog_countdown, c.countdown) << c.flags << " " << c.mode;
    // The refresh is requested in each case, even with fog off or no countdown.
    EXPECT_EQ(w.bank(11) & 0x10, 0x10u);
    // The shortening bit is used up only when it took effect: applied, fog on and the cut's flags
    // not 0. Otherwise it stays for a later cut.
    EXPECT_EQ(w->room_words[0], (c.shortened && c.apply && c.fog_on && c.flags) ? 0 : (c.shortened ? 0x10 : 0));
  }
}

TEST(FogUpdate, CountdownThenTable) {
  world_test::RoomWorld w;
  w.attach_vm();
  w.bank(5) = 2;
  w.bank(11) = 0;
  w->cut_fog_mode = 6;  // three frames of countdown
  w->set_cut_fog(fogged_cut(0x8), false);
  for (int frame = 0; frame < 2; ++frame) {
    w->update_fog();
    EXPECT_EQ(w->fog_table.in_use, 0) << frame;
    EXPECT_EQ(w.bank(11) & 0x10, 0x10u);
  }
  // The third update brings the countdown of 6 - 3 = 3 to its end, builds the table and drops the
  // request in the same frame.
  w->update_fog();
  EXPECT_EQ(w->fog_table.in_use, 1);
  EXPECT_EQ(w.bank(11) & 0x10, 0u);
  EXPECT_EQ(w.bank(5) & 2, 2u);
}

TEST(FogUpdate, ModeTwoRebuildsAtTheNextFrameAndACutWithoutFogTurnsItOff) {
  world_test::RoomWorld w;
  w.attach_vm();
  w.bank(5) = 2;
  w.bank(11) = 0;
  w->set_cut_fog(fogged_cut(0x8), false);  // cut_fog_mode 2: no countdown
  w->update_fog();
  EXPECT_EQ(w->fog_table.in_use, 1);
  // A cut with flags 0 takes effect at the next update, which also clears the fog bit in bank 5.
  w->set_cut_fog(fogged_cut(0x0), false);
  w->update_fog();
  EXPECT_EQ(w->fog_table.in_use, 0);
  EXPECT_EQ(w.bank(5) & 2, 0u);
  // Frozen fog stays off whatever is requested.
  w.bank(11) = 0x200010;
  // Set by hand, so the 0 below must come from the update.
  w->fog_table.in_use = 1;
  w->update_fog();
  EXPECT_EQ(w->fog_table.in_use, 0);
}

TEST(FogUpdate, EventCameraFollowsItsKeysEveryFrame) {
  world_test::RoomWorld w;
  w.attach_vm();
  EventCamera camera;
  camera.keys.resize(2);
  camera.keys[0].key_word_a = 0x8;
  camera.keys[1].key_word_a = 0x0;
  w->event_cameras = {camera};
  w->event_camera_on = 1;
  // The generator refuses an f that is not negative, and a refusal would leave the table unbuilt.
  w->fog_state.fog_value_b = -500.0f;
  w.bank(11) = 0x10;
  // The fog bit starts clear, yet the table is built: under an event camera the current key's word
  // decides.
  w.bank(5) = 0;
  for (int frame = 0; frame < 3; ++frame) {
    // Reset each time, so that every pass of the loop has to build the table anew.
    w->fog_table.in_use = 0;
    w->update_fog();
    EXPECT_EQ(w->fog_table.in_use, 1);
    EXPECT_EQ(w.bank(11) & 0x10, 0x10u);  // the request stays
  }
  w->cut_state.keyframe = 1;
  w->update_fog();
  EXPECT_EQ(w->fog_table.in_use, 0);
  EXPECT_EQ(w.bank(5) & 2, 0u);
  // The camera has two keys, so index 5 is out of range and the lookup throws instead of reading
  // past the end.
  w->cut_state.keyframe = 5;
  EXPECT_THROW(w->update_fog(), std::out_of_range);
}

}  // namespace
